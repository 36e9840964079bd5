#include "duplicates/duplicate_search.h"

#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"

namespace spacelens::gui {

namespace {

// Passes the matching pass's reports on to the run's progress sink.
class MatchReports : public DuplicatesProgress {
public:
    explicit MatchReports(ProgressSink& sink) : sink(sink) {}
    void Analysing(std::string_view fileName, int percent) override { sink.Current(fileName, percent); }
    void Matched(const DuplicateMatch& match) override { sink.Matched(match); }
    void Position(int64_t done, int64_t count) override { sink.Position(done, count); }

private:
    ProgressSink& sink;
};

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
            op.Progress.Phase(RunPhase::Walking);
            CandidateCollector collector(options.Collect, op);
            collector.CollectSelection(selection);
            CandidateList candidates = collector.TakeList();
            op.Progress.Phase(RunPhase::Matching);
            op.Progress.Position(0, static_cast<int64_t>(candidates.size()));
            MatchReports reports(op.Progress);
            const DuplicatesResult result = MatchDuplicates(candidates, options.Match, op.CancelAction, &reports);
            op.Progress.Phase(RunPhase::Done);
            return SearchEnd{result.Found};
        },
        [done = std::move(done)](SearchEnd&, bool cancelled) { done(cancelled); });
}

} // namespace spacelens::gui
