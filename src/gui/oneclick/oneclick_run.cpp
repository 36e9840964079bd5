/*
 * Adapts the engine's one-click progress callbacks to the runner's progress sink, then runs the
 * scan with the operation's cancel action.
 */
#include "oneclick/oneclick_run.h"

namespace spacelens::gui {

namespace {

// Passes the scan's reports on to the run's sink.
class SinkProgress : public OneclickProgress {
public:
    explicit SinkProgress(ProgressSink& sink) : sink(sink) {}

    void Phase(OneclickPhase phase) override
    {
        // Each engine phase maps to one run phase: walk to Walking, duplicates to Matching, big
        // and temporary files to Sorting, and done to Done.
        switch (phase) {
        case OneclickPhase::Walk: sink.Phase(RunPhase::Walking); break;
        case OneclickPhase::Duplicates: sink.Phase(RunPhase::Matching); break;
        case OneclickPhase::BigsAndTemp: sink.Phase(RunPhase::Sorting); break;
        case OneclickPhase::Done: sink.Phase(RunPhase::Done); break;
        }
    }
    // A folder during the walk is reported with percent -1, which the panel uses to tell it from a
    // file under analysis.
    void Walking(std::string_view folder) override { sink.Current(folder, -1); }
    void Analysing(std::string_view fileName, int percent) override { sink.Current(fileName, percent); }
    void Matched(const DuplicateMatch& match) override { sink.Matched(match); }
    void Position(int64_t done, int64_t count) override { sink.Position(done, count); }

private:
    ProgressSink& sink;
};

} // namespace

OneclickResults RunOneclick(const OneclickScan& scan, const Operation& op)
{
    // The adapter lives on the stack for the whole call, so the engine must not keep the pointer
    // after it returns.
    SinkProgress progress(op.Progress);
    return RunOneclickScan(scan, op.CancelAction, &progress);
}

} // namespace spacelens::gui
