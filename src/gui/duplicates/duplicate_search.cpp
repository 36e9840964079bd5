#include "duplicates/duplicate_search.h"

#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"

namespace spacelens::gui {

namespace {

// What the worker hands back: the rows went out as reports already.
struct SearchEnd {
    int64_t Found = 0;
};

} // namespace

RunReports* StartDuplicateSearch(WorkerRunner& runner, std::vector<std::string> selection,
                                 DuplicateSearchOptions options, std::function<void(bool cancelled)> done)
{
    return runner.Start<SearchEnd>(
        [selection = std::move(selection), options = std::move(options)](const Operation& op) {
            CandidateCollector collector(options.Collect, op);
            collector.CollectSelection(selection);
            CandidateList candidates = collector.TakeList();
            op.Progress.Position(0, static_cast<int64_t>(candidates.size()));
            return SearchEnd{MatchDuplicates(candidates, options.Match, op).Found};
        },
        [done = std::move(done)](SearchEnd&, bool cancelled) { done(cancelled); });
}

} // namespace spacelens::gui
