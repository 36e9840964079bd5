// The worker runner: results on the UI thread, cancel, coalesced path texts,
// every match in order, and no thread left behind when the window closes.
#include "common/worker_runner.h"
#include "core/duplicates/duplicate_result.h"
#include "core/duplicates/matching.h"
#include "gui_test_main.h"
#include "results/reported_rows.h"

#include <QElapsedTimer>
#include <QAction>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// Reports one match with a new group of one file, as the matching pass does.
void reportMatch(const Operation& op, size_t number)
{
    // The group lives only for this call, so the pointer in the match is valid only while Matched
    // runs.
    DuplicateGroup group{"digest" + std::to_string(number), 10, {"/f" + std::to_string(number)}, {}};
    DuplicateMatch match;
    match.GroupNumber = number;
    match.NewGroup = true;
    match.Group = &group;
    // Found counts matches so far, e.g. match number 0 reports 1.
    match.Found = static_cast<int64_t>(number) + 1;
    op.Progress.Matched(match);
}

void waitUntilCancelled(const Operation& op)
{
    // Polls every millisecond, so the worker stays running until the runner sets the cancel flag.
    while (!op.Cancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct Recorded {
    std::vector<size_t> matches;
    int batches = 0;
    int currentTexts = 0;
    QString lastCurrent;
    bool finished = false;
    bool cancelled = false;

    // Where the run's matches go.
    std::unique_ptr<RowReports> rows()
    {
        auto rows = std::make_unique<ReportedRows>();
        QObject::connect(rows.get(), &ReportedRows::matchesArrived, [this](const std::vector<MatchRows>& batch) {
            ++batches;
            for (const MatchRows& rows : batch) {
                // reportMatch always makes a group of exactly one file. Group numbers are stored
                // in arrival order so that the tests can check ordering.
                QCOMPARE(rows.newFiles.size(), size_t(1));
                matches.push_back(rows.groupNumber);
            }
        });
        return rows;
    }

    void follow(RunReports* reports)
    {
        QObject::connect(reports, &RunReports::current, [this](const QString& path, int) {
            ++currentTexts;
            lastCurrent = path;
        });
        QObject::connect(reports, &RunReports::finished, [this](bool wasCancelled) {
            finished = true;
            cancelled = wasCancelled;
        });
    }
};

// Where the user is: on the control that has the focus.
void pressEscape(const TestWindow& window)
{
    QWidget* focused = window->focusWidget();
    // Falls back to the window itself when no control has the focus.
    QTest::keyClick(focused ? focused : &*window, Qt::Key_Escape);
}

} // namespace

class WorkerRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void deliversTheResultOnTheUiThread()
    {
        WorkerRunner runner;
        QThread* workerThread = nullptr;
        QThread* deliveredOn = nullptr;
        int result = 0;
        RunReports* reports = runner.start<int>(
            [&workerThread](const Operation&) {
                workerThread = QThread::currentThread();
                return 42;
            },
            [&](int& value, bool cancelled) {
                QVERIFY(!cancelled);
                // The result callback runs while the runner still counts as busy. Idle comes only
                // after it.
                QVERIFY(runner.isBusy()); // not idle before the result is in
                deliveredOn = QThread::currentThread();
                result = value;
            });
        QVERIFY(reports);
        QVERIFY(runner.isBusy());
        QTRY_COMPARE(result, 42);
        QCOMPARE(deliveredOn, QThread::currentThread());
        QVERIFY(workerThread != QThread::currentThread());
        QTRY_VERIFY(!runner.isBusy());
    }

    void aSecondStartWhileRunningIsRefused()
    {
        WorkerRunner runner;
        auto waitForCancel = [](const Operation& op) {
            waitUntilCancelled(op);
            return 0;
        };
        auto ignore = [](int&, bool) {};
        QVERIFY(runner.start<int>(waitForCancel, ignore));
        // A second start while a run is active returns no reports object.
        QVERIFY(!runner.start<int>(waitForCancel, ignore));
        runner.cancel();
        QTRY_VERIFY(!runner.isBusy());
        // Once the cancelled run has ended, a new start is accepted again.
        QVERIFY(runner.start<int>([](const Operation&) { return 1; }, ignore));
        QTRY_VERIFY(!runner.isBusy());
    }

    void cancelEndsTheRunAndKeepsWhatWasReported()
    {
        WorkerRunner runner;
        Recorded seen;
        std::vector<size_t> delivered;
        RunReports* reports = runner.start<std::vector<size_t>>(
            [](const Operation& op) {
                std::vector<size_t> found;
                for (size_t i = 0; i < 3; ++i) {
                    reportMatch(op, i);
                    found.push_back(i);
                }
                // The worker holds here so that the three matches can be checked before the run
                // finishes.
                waitUntilCancelled(op);
                return found;
            },
            [&](std::vector<size_t>& found, bool cancelled) {
                QVERIFY(cancelled);
                delivered = found;
            },
            seen.rows());
        seen.follow(reports);
        QTRY_COMPARE(seen.matches.size(), size_t(3));
        QVERIFY(!seen.finished);
        runner.cancel();
        QTRY_VERIFY(seen.finished);
        QVERIFY(seen.cancelled);
        // Both the streamed rows and the returned result keep everything reported before the
        // cancel.
        QCOMPARE(seen.matches, (std::vector<size_t>{0, 1, 2}));
        QCOMPARE(delivered, (std::vector<size_t>{0, 1, 2}));
    }

    void aFloodOfPathsIsCoalescedWhileEveryMatchArrivesInOrderInFewBatches()
    {
        WorkerRunner runner;
        Recorded seen;
        constexpr size_t Matches = 2000;
        QElapsedTimer clock;
        clock.start();
        RunReports* reports = runner.start<int>(
            [](const Operation& op) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
                size_t match = 0;
                // Runs for at least 600 ms and until all 2000 matches are sent, one match per 50
                // path texts. That is at least 99951 path texts.
                for (int i = 0; std::chrono::steady_clock::now() < end || match < Matches; ++i) {
                    op.Progress.Current("/folder/" + std::to_string(i), -1);
                    if (i % 50 == 0 && match < Matches)
                        reportMatch(op, match++);
                }
                // A final path text after the flood.
                op.Progress.Current("/last", -1);
                return 0;
            },
            [](int&, bool) {}, seen.rows());
        seen.follow(reports);
        QTRY_VERIFY_WITH_TIMEOUT(seen.finished, 20000);
        const qint64 elapsedMs = clock.elapsed();

        QCOMPARE(seen.matches.size(), Matches);
        for (size_t i = 0; i < Matches; ++i)
            QCOMPARE(seen.matches[i], i);
        // A list takes each batch as one insertion: a few a second, not one a match.
        QVERIFY2(seen.batches <= elapsedMs / WorkerRunner::CurrentIntervalMs + 2,
                 qPrintable(QString("%1 batches in %2 ms").arg(seen.batches).arg(elapsedMs)));
        QVERIFY(seen.currentTexts >= 1);
        QVERIFY2(seen.currentTexts <= elapsedMs / WorkerRunner::CurrentIntervalMs + 2,
                 qPrintable(QString("%1 path texts in %2 ms").arg(seen.currentTexts).arg(elapsedMs)));
    }

    void aLargeBatchIsHandedOnInTurnsAndTheResultComesAfterItAll()
    {
        WorkerRunner runner;
        Recorded seen;
        // Three full turns plus a remainder of 5, so at least four batches are expected below.
        constexpr size_t Matches = 3 * WorkerRunner::RowsPerTurn + 5;
        size_t seenWhenDelivered = 0;
        // Each batch in a turn of its own: other timers, paints and input run between.
        int turns = 0;
        // A zero-interval timer fires once per event loop turn, so turns counts the turns.
        QTimer everyTurn;
        everyTurn.setInterval(0);
        QObject::connect(&everyTurn, &QTimer::timeout, [&turns] { ++turns; });
        everyTurn.start();
        std::vector<int> turnOfBatch;
        int turnOfResult = -1;
        RunReports* reports = runner.start<int>(
            [](const Operation& op) {
                for (size_t i = 0; i < Matches; ++i)
                    reportMatch(op, i);
                return 0;
            },
            [&](int&, bool) {
                seenWhenDelivered = seen.matches.size();
                turnOfResult = turns;
            },
            seen.rows());
        seen.follow(reports);
        // The rows object passed to start is found as a child of the runner. Each batch records
        // the turn it arrived in.
        QObject::connect(runner.findChild<ReportedRows*>(), &ReportedRows::matchesArrived,
                         [&] { turnOfBatch.push_back(turns); });
        QTRY_VERIFY_WITH_TIMEOUT(seen.finished, 20000);
        QCOMPARE(seenWhenDelivered, Matches);
        // Turns never decrease, so no two equal neighbours means each batch came in a different
        // turn.
        QVERIFY(std::adjacent_find(turnOfBatch.begin(), turnOfBatch.end()) == turnOfBatch.end());
        QVERIFY(!turnOfBatch.empty());
        // The result is delivered in a later turn than the last batch.
        QVERIFY(turnOfResult != turnOfBatch.back());
        QCOMPARE(seen.matches.size(), Matches);
        for (size_t i = 0; i < Matches; ++i)
            QCOMPARE(seen.matches[i], i);
        QVERIFY2(seen.batches >= 4, qPrintable(QString("%1 batches").arg(seen.batches)));
    }

    void skippedFoldersFromAnyThreadReachTheUiThread()
    {
        TestWindow window;
        std::vector<std::string> seen;
        bool finishedAfterThem = false;
        RunReports* reports = window->workerRunner().start<bool>(
            [](const Operation& op) {
                // Reports from a thread other than the worker. It is joined before the worker
                // returns, so op outlives its use.
                std::thread other([&op] { op.Progress.Unreadable("/b/", EACCES); });
                op.Progress.Unreadable("/a/", ENOENT);
                other.join();
                return true;
            },
            [](bool&, bool) {});
        QVERIFY(reports);
        QObject::connect(reports, &RunReports::skipped, [&](const std::vector<SkippedFolder>& folders) {
            for (const SkippedFolder& folder : folders)
                seen.push_back(folder.path + ":" + std::to_string(folder.error));
        });
        // Both skipped folders must have arrived before finished is emitted.
        QObject::connect(reports, &RunReports::finished, [&] { finishedAfterThem = seen.size() == 2; });
        QTRY_VERIFY(!window->workerRunner().isBusy());
        QVERIFY(finishedAfterThem);
        // The two threads report in no fixed order, so the list is sorted before comparing.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, (std::vector<std::string>{"/a/:" + std::to_string(ENOENT), "/b/:" + std::to_string(EACCES)}));
    }

    void escWhileIdleDoesNotCancelTheNextRun()
    {
        TestWindow window;
        pressEscape(window);
        // Esc while idle still sets the request, yet the next run must start with Cancelled()
        // false.
        QVERIFY(window->workerRunner().cancelRequested());
        std::optional<bool> sawCancel;
        window->workerRunner().start<bool>([](const Operation& op) { return op.Cancelled(); },
                                     [&](bool& cancelledInside, bool) { sawCancel = cancelledInside; });
        QTRY_VERIFY(sawCancel.has_value());
        QVERIFY(!*sawCancel);
    }

    void escDuringARunCancelsItAndTheCommandsComeBack()
    {
        TestWindow window;
        QAction* duplicates = window.find<QAction>("duplicatesAction");
        QVERIFY(duplicates->isEnabled());
        bool cancelled = false;
        window->workerRunner().start<int>(
            [](const Operation& op) {
                waitUntilCancelled(op);
                return 0;
            },
            [&](int&, bool wasCancelled) { cancelled = wasCancelled; });
        // Commands are disabled while a run is active and come back once it ends.
        QVERIFY(!duplicates->isEnabled());
        pressEscape(window);
        QTRY_VERIFY(cancelled);
        QVERIFY(duplicates->isEnabled());
    }

    void closingTheWindowDuringARunLeavesNoThreadBehind()
    {
        // Shared and atomic because the worker thread writes the flag and the UI thread reads it,
        // and the worker's copy may outlive this scope.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        bool delivered = false;
        {
            TestWindow window;
            window->workerRunner().start<int>(
                [ended](const Operation& op) {
                    waitUntilCancelled(op);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    *ended = true;
                    return 0;
                },
                [&](int&, bool) { delivered = true; });
            window.close();
            // close must cancel the run and wait for the worker, which sleeps 50 ms after the
            // cancel, before it returns.
            QVERIFY(*ended);
        }
        QTest::qWait(50);
        // After the window is gone and 50 ms have passed, the result callback must still not have
        // run.
        QVERIFY(!delivered);
    }
};

SPACELENS_GUI_TEST_MAIN(WorkerRunnerTest)
#include "worker_runner_test.moc"
