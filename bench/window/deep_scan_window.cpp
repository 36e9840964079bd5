// Times the window's deep scan as a user starts it: from the click on the
// prompt line of "Intensiv-Scan" to the charts showing the result, in a
// fresh window per run. Meanwhile a 5 ms timer measures how long the window's
// event loop was kept from answering (the longest gap between two ticks).
//
//   spacelens-window-scan FOLDER [RUNS]
#include "app/main_window.h"
#include "common/worker_runner.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/storage_panel.h"

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace spacelens::gui;

namespace {

struct RunFigures {
    double seconds = 0;
    qint64 longestStallMs = 0;
};

RunFigures timeOneScan(const QString& folder)
{
    MainWindow window({folder});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "Das Fenster wurde nicht angezeigt.\n");
    StoragePanel* panel = window.findChild<StoragePanel*>();
    panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
    QTest::qWait(200);

    RunFigures figures;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.restart());
    });
    QEventLoop done;
    QObject::connect(&window.workerRunner(), &WorkerRunner::busyChanged, &done, [&](bool busy) {
        if (!busy)
            done.quit();
    });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticks.start();
    QTest::mouseClick(panel->deepScanView->scanPrompt, Qt::LeftButton);
    if (window.workerRunner().isBusy())
        done.exec();
    // The charts are filled before the runner reports that it rests.
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    ticks.stop();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // The window reads and writes its settings; keep the user's apart.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: spacelens-window-scan ORDNER [LÄUFE]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> seconds;
    qint64 worstStall = 0;
    for (int run = 0; run < runs; ++run) {
        const RunFigures figures = timeOneScan(folder);
        std::printf("run %d: %.3f s, longest stall of the window %lld ms\n", run + 1, figures.seconds,
                    static_cast<long long>(figures.longestStallMs));
        seconds.push_back(figures.seconds);
        worstStall = std::max(worstStall, figures.longestStallMs);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("window deep scan of %s: median %.3f s over %d runs, longest stall %lld ms\n",
                qPrintable(folder), seconds[seconds.size() / 2], runs, static_cast<long long>(worstStall));
    return 0;
}
