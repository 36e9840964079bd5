#include "common/worker_runner.h"

#include "core/duplicates/duplicate_result.h"
#include "core/duplicates/matching.h"

#include <QMetaObject>

namespace spacelens::gui {

// Lives on the worker's side: path texts go into one slot that the UI
// thread's timer reads; everything else is queued to the UI thread in order.
class WorkerRunner::Sink : public ProgressSink {
public:
    explicit Sink(WorkerRunner& runner) : runner(runner) {}

    void Current(std::string_view path, int percent) override
    {
        std::lock_guard lock(runner.currentMutex);
        runner.latestCurrent.emplace(std::string(path), percent);
    }

    void Phase(RunPhase phase) override
    {
        Queue([phase](RunReports& reports) { emit reports.PhaseChanged(phase); });
    }

    void Position(int64_t done, int64_t count) override
    {
        Queue([done, count](RunReports& reports) { emit reports.Position(done, count); });
    }

    void Matched(const DuplicateMatch& match) override
    {
        MatchRows rows;
        rows.GroupNumber = match.GroupNumber;
        rows.NewGroup = match.NewGroup;
        rows.Found = match.Found;
        if (const DuplicateGroup* group = match.Group) {
            rows.Digest = group->Digest;
            rows.Size = group->Size;
            rows.SizeText = group->SizeText;
            rows.NewFiles.assign(group->Files.begin() + static_cast<std::ptrdiff_t>(match.FirstNewFile),
                                 group->Files.end());
            if (group->Stamps.size() == group->Files.size())
                rows.NewStamps.assign(group->Stamps.begin() + static_cast<std::ptrdiff_t>(match.FirstNewFile),
                                      group->Stamps.end());
        }
        Queue([rows = std::move(rows)](RunReports& reports) { emit reports.Matched(rows); });
    }

private:
    template <class Emit>
    void Queue(Emit emitReport)
    {
        WorkerRunner* target = &runner;
        QMetaObject::invokeMethod(
            target,
            [target, emitReport = std::move(emitReport)] {
                if (target->reports)
                    emitReport(*target->reports);
            },
            Qt::QueuedConnection);
    }

    WorkerRunner& runner;
};

WorkerRunner::WorkerRunner(AppState& state, QObject* parent)
    : QObject(parent), state(state), sink(std::make_unique<Sink>(*this))
{
    currentTimer.setInterval(CurrentIntervalMs);
    connect(&currentTimer, &QTimer::timeout, this, &WorkerRunner::ShowLatestCurrent);
}

WorkerRunner::~WorkerRunner()
{
    CancelAndWait();
}

RunReports* WorkerRunner::StartErased(std::function<Delivery(const Operation&)> work)
{
    if (running || state.IsScanning)
        return nullptr;
    running = true;
    state.IsScanning = true;
    // An Esc pressed while nothing ran must not stop this run.
    state.CancelAction = false;
    {
        std::lock_guard lock(currentMutex);
        latestCurrent.reset();
    }
    reports = new RunReports;
    reports->setParent(this);
    currentTimer.start();
    emit BusyChanged(true);

    worker = std::thread([this, work = std::move(work)] {
        const Operation op{state.CancelAction, *sink};
        Delivery deliver = work(op);
        QMetaObject::invokeMethod(this, [this, deliver = std::move(deliver)] { Finish(deliver); },
                                  Qt::QueuedConnection);
    });
    return reports;
}

void WorkerRunner::ShowLatestCurrent()
{
    std::optional<std::pair<std::string, int>> latest;
    {
        std::lock_guard lock(currentMutex);
        latest.swap(latestCurrent);
    }
    if (latest && reports)
        emit reports->Current(QString::fromStdString(latest->first), latest->second);
}

void WorkerRunner::Finish(const Delivery& deliver)
{
    Join();
    currentTimer.stop();
    {
        std::lock_guard lock(currentMutex);
        latestCurrent.reset();
    }
    const bool cancelled = state.CancelAction.load();
    RunReports* finished = reports;
    reports = nullptr;
    deliver(cancelled);
    running = false;
    state.IsScanning = false;
    emit finished->Finished(cancelled);
    finished->deleteLater();
    emit BusyChanged(false);
}

void WorkerRunner::Cancel()
{
    state.CancelAction = true;
}

void WorkerRunner::CancelAndWait()
{
    if (worker.joinable())
        Cancel();
    Join();
}

void WorkerRunner::Join()
{
    if (worker.joinable())
        worker.join();
}

} // namespace spacelens::gui
