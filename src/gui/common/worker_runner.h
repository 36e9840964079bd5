#pragma once
// Runs one engine operation at a time on a worker thread and brings what it
// reports to the UI thread about ten times a second: the latest path text,
// phases and rows (matches, sorted files) all of them in order, the latest
// position, and at last the result, always after everything the run reported.
#include "core/operation.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace spacelens::gui {

// A folder a walk could not read: it is missing from the results.
struct SkippedFolder {
    std::string path;
    int error = 0;
};

// Where the rows a run reports (its matches, its sorted files) go: copied
// on the worker as they come, handed on on the UI thread in batches, all that
// arrived meanwhile at once, so that a list takes them as one insertion. The
// runner keeps them in order with its other reports but never looks into them.
class RowReports : public QObject {
    Q_OBJECT
public:
    // Worker thread, in order: keeps what the report says (it is valid during
    // the call only) and gives how many rows that is.
    virtual size_t take(const DuplicateMatch& match) = 0;
    virtual size_t take(const SortedFile& file) = 0;
    // UI thread: hands on the `count` oldest reports taken as one batch.
    virtual void hand(size_t count) = 0;
};

// The reports of one run, on the UI thread. Connect right after start: the
// first report cannot arrive before control returns to the event loop.
class RunReports : public QObject {
    Q_OBJECT
signals:
    void current(const QString& path, int percent);
    void phaseChanged(spacelens::RunPhase phase);
    // The latest position of a batch; earlier ones of it are not shown.
    void position(qint64 done, qint64 count);
    // Folders skipped since the last report.
    void skipped(const std::vector<spacelens::gui::SkippedFolder>& folders);
    // After the result was handed over.
    void finished(bool cancelled);
};

class WorkerRunner : public QObject {
    Q_OBJECT
public:
    // Reports are handed to the UI thread this often: often enough to look
    // live, seldom enough for views and screen readers to keep up.
    static constexpr int CurrentIntervalMs = 100;
    // Rows a batch hands a list at most in one turn of the event loop.
    static constexpr size_t RowsPerTurn = 4096;

    explicit WorkerRunner(QObject* parent = nullptr);
    // Cancels a run and waits for its thread; its result is not delivered.
    ~WorkerRunner() override;

    // Clears the cancel flag and runs work(op) on a worker thread;
    // done(result, cancelled) follows on the UI thread, and only then is the
    // runner no longer busy. The rows the run reports go to `rows` (dropped
    // without), which lives as long as the run's reports. Gives the run's
    // reports, or null when an operation runs already.
    template <class Result>
    RunReports* start(std::function<Result(const Operation&)> work,
                      std::function<void(Result& result, bool cancelled)> done,
                      std::unique_ptr<RowReports> rows = nullptr)
    {
        return startErased(
            [work = std::move(work), done = std::move(done)](const Operation& op) {
                auto result = std::make_shared<Result>(work(op));
                return std::function<void(bool)>([result, done](bool cancelled) { done(*result, cancelled); });
            },
            std::move(rows));
    }

    bool isBusy() const { return running; }
    // What Esc and the cancel buttons do.
    void cancel();
    // Whether the run (or, while none runs, the next one) was asked to stop.
    bool cancelRequested() const { return cancelled; }
    // Cancels a run and waits until its thread has ended.
    void cancelAndWait();

signals:
    void busyChanged(bool busy);

private:
    class Sink;
    using Delivery = std::function<void(bool)>;

    RunReports* startErased(std::function<Delivery(const Operation&)> work, std::unique_ptr<RowReports> rows);
    void deliverReports();
    void finish(const Delivery& deliver);
    bool reportsWaiting();
    void conclude(const Delivery& deliver);
    void join();

    bool running = false;
    // Read by the run's threads.
    std::atomic<bool> cancelled{false};
    std::thread worker;
    std::unique_ptr<Sink> sink;
    RunReports* reports = nullptr;
    // The run's, owned by its reports.
    RowReports* rowReports = nullptr;
    QTimer reportTimer;

    std::mutex reportMutex;
    std::optional<std::pair<std::string, int>> latestCurrent;
    std::vector<SkippedFolder> skipped;
    struct PositionReport {
        int64_t done = 0, count = 0;
    };
    // A report the run's RowReports took, of that many rows.
    struct RowsReport {
        size_t rows;
    };
    using OrderedReport = std::variant<RunPhase, PositionReport, RowsReport>;
    std::vector<OrderedReport> ordered;
    // Taken from the worker, not yet handed on; UI thread only.
    std::deque<OrderedReport> backlog;
    // Hands on the rest of the backlog in a turn of the event loop of its
    // own, after what came meanwhile (a posted call would run in the same
    // turn); then the result, when the run has ended.
    QTimer nextTurn;
    std::optional<Delivery> pendingDelivery;
};

} // namespace spacelens::gui
