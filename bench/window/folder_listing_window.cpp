// Times the window's listing of one folder as a user selects it: from the
// selection in the folder tree to "Datei-Browser" holding the folder's
// entries, in a fresh window per run. Meanwhile a 5 ms timer measures how
// long the window's event loop was kept from answering (the longest gap
// between two ticks, the gap up to the end included).
//
//   spacelens-window-listing FOLDER [RUNS]
#include "app/main_window.h"
#include "common/worker_runner.h"
#include "storage_views/file_browser.h"
#include "storage_views/storage_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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
    bool complete = false;
};

constexpr int GiveUpMs = 300000;

RunFigures timeOneListing(const QString& folder, int entries)
{
    MainWindow window({});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "Das Fenster wurde nicht angezeigt.\n");
    StoragePanel* panel = window.findChild<StoragePanel*>();
    panel->folderPages->setCurrentIndex(StoragePanel::BrowserPage);
    QTest::qWait(200);

    const auto listed = [&] {
        return !window.workerRunner().isBusy() && panel->fileBrowser->isVisible() &&
               panel->fileBrowser->model()->rowCount() == entries;
    };
    RunFigures figures;
    QElapsedTimer sinceTick;
    QEventLoop done;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.restart());
        if (listed())
            done.quit();
    });
    QTimer::singleShot(GiveUpMs, &done, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticks.start();
    panel->selectFolder(folder);
    if (!listed())
        done.exec();
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.elapsed());
    figures.complete = listed();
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
        std::fprintf(stderr, "Aufruf: spacelens-window-listing ORDNER [LÄUFE]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).canonicalPath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int entries = int(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot, QDir::NoSort).size());
    std::vector<double> seconds;
    qint64 worstStall = 0;
    for (int run = 0; run < runs; ++run) {
        const RunFigures figures = timeOneListing(folder, entries);
        if (!figures.complete) {
            std::fprintf(stderr, "run %d: the browser did not show the %d entries\n", run + 1, entries);
            return 1;
        }
        std::printf("run %d: %.3f s, longest stall of the window %lld ms\n", run + 1, figures.seconds,
                    static_cast<long long>(figures.longestStallMs));
        seconds.push_back(figures.seconds);
        worstStall = std::max(worstStall, figures.longestStallMs);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("window listing of %s (%d entries): median %.3f s over %d runs, longest stall %lld ms\n",
                qPrintable(folder), entries, seconds[seconds.size() / 2], runs,
                static_cast<long long>(worstStall));
    return 0;
}
