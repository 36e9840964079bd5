#include "duplicates/duplicate_search.h"

#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"

namespace spacelens::gui {

namespace {

// What the worker hands back: nothing, the rows went out as reports.
struct SearchEnd {};

} // namespace

RunReports* startDuplicateSearch(WorkerRunner& runner, std::vector<SelectedFolder> selection,
                                 DuplicateSearchOptions options, std::unique_ptr<ReportedRows> rows,
                                 std::shared_ptr<CandidateList> candidates, std::shared_ptr<const CandidateList> previous)
{
    return runner.start<SearchEnd>(
        [selection = std::move(selection), options = std::move(options), candidates = std::move(candidates),
         previous = std::move(previous)](const Operation& op) mutable {
            previous.reset();
            CandidateCollector collector(options.collect, op);
            for (const SelectedFolder& folder : selection)
                if (!op.Cancelled())
                    collector.CollectCandidates(folder.folder, folder.withSubfolders);
            // Filled before the first match is reported; the list does not
            // grow or move after.
            *candidates = collector.TakeList();
            op.Progress.Position(0, static_cast<int64_t>(candidates->size()));
            MatchOptions match = options.matchRows;
            match.KeepGroups = false; // the window keeps them from the reports
            match.PathsInMatches = false;
            MatchDuplicates(*candidates, match, op);
            return SearchEnd{};
        },
        [](SearchEnd&, bool) {}, std::move(rows));
}

} // namespace spacelens::gui
