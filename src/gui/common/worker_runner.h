#pragma once
// Runs one engine operation at a time on a worker thread and brings what it
// reports to the UI thread: path texts at most about ten times a second (the
// latest one wins), phases, positions and matches all of them, in order, and
// at last the result, always after everything the run reported.
#include "common/app_state.h"
#include "core/operation.h"
#include "core/platform/delete_file.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace spacelens::gui {

// A match of the duplicate or one-click pass, copied out of the engine's
// result while the worker builds it.
struct MatchRows {
    size_t GroupNumber = 0;
    bool NewGroup = false;
    std::string Digest;
    int64_t Size = 0;
    std::string SizeText;
    std::vector<std::string> NewFiles;
    std::vector<platform::FileStamp> NewStamps; // beside NewFiles
    int64_t Found = 0;
};

// The reports of one run, on the UI thread. Connect right after Start: the
// first report cannot arrive before control returns to the event loop.
class RunReports : public QObject {
    Q_OBJECT
signals:
    void Current(const QString& path, int percent);
    void PhaseChanged(spacelens::RunPhase phase);
    void Position(qint64 done, qint64 count);
    void Matched(const spacelens::gui::MatchRows& rows);
    // After the result was handed over.
    void Finished(bool cancelled);
};

class WorkerRunner : public QObject {
    Q_OBJECT
public:
    // Path texts are shown at most this often.
    static constexpr int CurrentIntervalMs = 100;

    explicit WorkerRunner(AppState& state, QObject* parent = nullptr);
    // Cancels a run and waits for its thread; its result is not delivered.
    ~WorkerRunner() override;

    // Clears the cancel flag, sets IsScanning and runs work(op) on a worker
    // thread; done(result, cancelled) follows on the UI thread, then
    // IsScanning is cleared. Gives the run's reports, or null when an
    // operation runs already.
    template <class Result>
    RunReports* Start(std::function<Result(const Operation&)> work,
                      std::function<void(Result& result, bool cancelled)> done)
    {
        return StartErased([work = std::move(work), done = std::move(done)](const Operation& op) {
            auto result = std::make_shared<Result>(work(op));
            return std::function<void(bool)>([result, done](bool cancelled) { done(*result, cancelled); });
        });
    }

    bool Busy() const { return running; }
    // What Esc and the cancel buttons do.
    void Cancel();
    // Cancels a run and waits until its thread has ended.
    void CancelAndWait();

signals:
    void BusyChanged(bool busy);

private:
    class Sink;
    using Delivery = std::function<void(bool)>;

    RunReports* StartErased(std::function<Delivery(const Operation&)> work);
    void ShowLatestCurrent();
    void Finish(const Delivery& deliver);
    void Join();

    AppState& state;
    bool running = false;
    std::thread worker;
    std::unique_ptr<Sink> sink;
    RunReports* reports = nullptr;
    QTimer currentTimer;

    std::mutex currentMutex;
    std::optional<std::pair<std::string, int>> latestCurrent;
};

} // namespace spacelens::gui
