// The result lists of the window on a big folder, in a fresh window and a
// fresh process per run, so that the peak memory belongs to that run:
//
//   spacelens-window-results duplicates FOLDER EXPORT_FILE DELETED_LIST [DELETE_COUNT]
//   spacelens-window-results oneclick FOLDER
//
// The duplicates run deletes DELETE_COUNT (100,000) files of FOLDER and
// writes their paths to DELETED_LIST. bench/window_results.sh runs it all.
#include "core/platform/platform.h"
#include "event_loop_probe.h"
#include "result_lists_figures.h"

#include "app/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

const char* const Usage = "Aufruf: spacelens-window-results duplicates ORDNER EXPORTDATEI LÖSCHLISTE [ANZAHL]\n"
                          "        spacelens-window-results oneclick ORDNER\n";

// The folder as the panels take it: absolute, with a trailing separator.
QString folderKey(const char* argument)
{
    return QDir(QString::fromLocal8Bit(argument)).canonicalPath() + "/";
}

} // namespace

int main(int argc, char** argv)
{
    // The window reads and writes its settings; keep the user's apart.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    // As the program starts.
    spacelens::platform::GiveLargeBuffersBack();
    spacelens::platform::KeepFreesBrief();
    spacelens::bench::ProbedApplication app(argc, argv);
    const QString mode = argc > 2 ? QString(argv[1]) : QString();
    if (!(mode == "duplicates" && argc >= 5) && !(mode == "oneclick" && argc == 3)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // No update check over the network while measuring.
    QSettings("Korvane", "Spacelens").setValue("UpdateServer", "http://127.0.0.1:1");

    spacelens::gui::MainWindow window({});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "Das Fenster wurde nicht angezeigt.\n");
    // The accessibility bridge comes up once the event loop has run.
    QTest::qWait(500);
    spacelens::bench::report("accessibility_active", QAccessible::isActive() ? 1 : 0);

    const QString folder = folderKey(argv[2]);
    if (mode == "oneclick") {
        spacelens::bench::measureOneclickPanel(window, folder);
        return 0;
    }
    spacelens::bench::DuplicatesPlan plan{folder, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    if (argc > 5)
        plan.deleteCount = std::max(1, std::atoi(argv[5]));
    spacelens::bench::measureDuplicatesPanel(window, plan);
    return 0;
}
