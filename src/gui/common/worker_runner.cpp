#include "common/worker_runner.h"

#include "core/platform/platform.h"

#include <QMetaObject>

#include <iterator>

namespace spacelens::gui {

// Lives on the worker's side: path texts go into one slot, everything else
// into an ordered list; the UI thread's timer takes both.
class WorkerRunner::Sink : public ProgressSink {
public:
    explicit Sink(WorkerRunner& runner) : runner(runner) {}

    void Current(std::string_view path, int percent) override
    {
        std::lock_guard lock(runner.reportMutex);
        runner.latestCurrent.emplace(std::string(path), percent);
    }

    void Phase(RunPhase phase) override { queue(phase); }

    void Unreadable(std::string_view folderKey, int error) override
    {
        std::lock_guard lock(runner.reportMutex);
        runner.skipped.push_back({std::string(folderKey), error});
    }

    void Position(int64_t done, int64_t count) override
    {
        // Only the latest of a run of positions is shown: a pass over a
        // million files queues one, not a million.
        {
            std::lock_guard lock(runner.reportMutex);
            if (!runner.ordered.empty())
                if (auto* last = std::get_if<PositionReport>(&runner.ordered.back())) {
                    *last = {done, count};
                    return;
                }
        }
        queue(PositionReport{done, count});
    }

    void Matched(const DuplicateMatch& match) override
    {
        if (runner.rowReports)
            queue(RowsReport{runner.rowReports->take(match)});
    }

    void Sorted(const SortedFile& file) override
    {
        if (runner.rowReports)
            queue(RowsReport{runner.rowReports->take(file)});
    }

private:
    void queue(OrderedReport report)
    {
        std::lock_guard lock(runner.reportMutex);
        runner.ordered.push_back(std::move(report));
    }

    WorkerRunner& runner;
};

WorkerRunner::WorkerRunner(QObject* parent)
    : QObject(parent), sink(std::make_unique<Sink>(*this))
{
    reportTimer.setInterval(CurrentIntervalMs);
    // While turns are due, the next one takes what came meanwhile.
    connect(&reportTimer, &QTimer::timeout, this, [this] {
        if (!nextTurn.isActive())
            deliverReports();
    });
    nextTurn.setSingleShot(true);
    nextTurn.setInterval(0);
    connect(&nextTurn, &QTimer::timeout, this, [this] {
        if (pendingDelivery && !reportsWaiting()) {
            const Delivery deliver = std::move(*pendingDelivery);
            pendingDelivery.reset();
            conclude(deliver);
            return;
        }
        deliverReports();
        if (pendingDelivery)
            nextTurn.start();
    });
}

WorkerRunner::~WorkerRunner()
{
    cancelAndWait();
}

RunReports* WorkerRunner::startErased(std::function<Delivery(const Operation&)> work,
                                      std::unique_ptr<RowReports> rows)
{
    if (running)
        return nullptr;
    running = true;
    // An Esc pressed while nothing ran must not stop this run.
    cancelled = false;
    {
        std::lock_guard lock(reportMutex);
        latestCurrent.reset();
        ordered.clear();
        skipped.clear();
    }
    backlog.clear();
    reports = new RunReports;
    reports->setParent(this);
    rowReports = rows.release();
    if (rowReports)
        rowReports->setParent(reports);
    reportTimer.start();
    emit busyChanged(true);

    worker = std::thread([this, work = std::move(work)] {
        // The window's thread first: it shows what this one finds.
        platform::YieldToOtherThreads();
        const Operation op{cancelled, *sink};
        Delivery deliver = work(op);
        QMetaObject::invokeMethod(this, [this, deliver = std::move(deliver)] { finish(deliver); },
                                  Qt::QueuedConnection);
    });
    return reports;
}

void WorkerRunner::deliverReports()
{
    std::optional<std::pair<std::string, int>> current;
    std::vector<SkippedFolder> newlySkipped;
    {
        std::lock_guard lock(reportMutex);
        current.swap(latestCurrent);
        newlySkipped.swap(skipped);
        std::move(ordered.begin(), ordered.end(), std::back_inserter(backlog));
        ordered.clear();
    }
    if (!reports) {
        backlog.clear();
        return;
    }
    // A run of row reports goes out as one batch; a phase change ends a
    // batch, so that what belongs to a phase follows it. A batch takes at
    // most RowsPerTurn rows: the rest waits for the next turn of the event
    // loop, so that no batch holds the window up for long.
    size_t batch = 0;
    size_t rows = 0;
    PositionReport position;
    bool positionDue = false;
    const auto sendBatches = [&] {
        if (batch > 0)
            rowReports->hand(batch);
        if (positionDue)
            emit reports->position(position.done, position.count);
        batch = 0;
        positionDue = false;
    };
    while (!backlog.empty() && rows < RowsPerTurn) {
        OrderedReport& report = backlog.front();
        if (auto* phase = std::get_if<RunPhase>(&report)) {
            sendBatches();
            emit reports->phaseChanged(*phase);
        } else if (auto* at = std::get_if<PositionReport>(&report)) {
            position = *at;
            positionDue = true;
        } else {
            rows += std::get<RowsReport>(report).rows;
            ++batch;
        }
        backlog.pop_front();
    }
    sendBatches();
    if (!newlySkipped.empty())
        emit reports->skipped(newlySkipped);
    if (current)
        emit reports->current(QString::fromStdString(current->first), current->second);
    if (!backlog.empty())
        nextTurn.start();
}

void WorkerRunner::finish(const Delivery& deliver)
{
    join();
    reportTimer.stop();
    {
        std::lock_guard lock(reportMutex);
        latestCurrent.reset(); // the run is over: no path to show
    }
    // The result comes after every report, each batch in a turn of its own
    // and the result in one after them: a last batch and the result in one
    // turn held the window up for both.
    if (reportsWaiting()) {
        pendingDelivery = deliver;
        nextTurn.start();
        return;
    }
    conclude(deliver);
}

bool WorkerRunner::reportsWaiting()
{
    std::lock_guard lock(reportMutex);
    return !backlog.empty() || !ordered.empty() || !skipped.empty();
}

void WorkerRunner::conclude(const Delivery& deliver)
{
    const bool stopped = cancelled.load();
    RunReports* finished = reports;
    reports = nullptr;
    rowReports = nullptr;
    deliver(stopped);
    running = false;
    emit finished->finished(stopped);
    finished->deleteLater();
    emit busyChanged(false);
}

void WorkerRunner::cancel()
{
    cancelled = true;
}

void WorkerRunner::cancelAndWait()
{
    if (worker.joinable())
        cancel();
    join();
}

void WorkerRunner::join()
{
    if (worker.joinable())
        worker.join();
}

} // namespace spacelens::gui
