// The duplicates panel as a user drives it: the search with its filling list,
// single ticks, the selection commands, the export and the delete of
// ticked files, each timed with the longest stall of the event loop.
#include "event_loop_probe.h"
#include "result_lists_figures.h"

#include "app/main_window.h"
#include "duplicates/duplicate_options_panel.h"
#include "duplicates/duplicates_panel.h"
#include "duplicates/duplicate_run_panel.h"
#include "duplicates/folder_check_tree.h"
#include "results/result_menu.h"
#include "results/result_model.h"
#include "results/result_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace spacelens::gui;

namespace spacelens::bench {

namespace {

// Takes the upper middle for an even count, so {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 3. An
// empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double millisecondsOf(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A file row near the given fraction of the list.
QModelIndex fileRowNear(const ResultModel& model, double fraction)
{
    // The start row is the fraction times the row count, capped at the last row: with 1000 rows,
    // 0.25 starts at row 250. Rows that are not files are then skipped forward, and the loop stops
    // at rowCount if no file row follows.
    int row = std::min(model.rowCount() - 1, int(model.rowCount() * fraction));
    while (row < model.rowCount() && !model.isFile(model.index(row, 0)))
        ++row;
    return model.index(row, 0);
}

void measureSearch(MainWindow& window, DuplicatesPanel& panel, const QString& folder)
{
    panel.optionsPanel->minSizeBox->setChecked(false);
    // A folder that cannot be ticked is only reported, and the search is started anyway.
    if (!panel.folderTree->checkFolder(folder.toStdString()))
        std::fprintf(stderr, "Der Ordner fehlt in der Ordnerliste: %s\n", qPrintable(folder));
    // The short wait lets pending events run first, so the idle peak is read before the search
    // begins.
    QTest::qWait(100);
    const long idleKb = peakMemoryKb();

    StallMeter stalls;
    QElapsedTimer clock;
    stalls.start();
    clock.start();
    // CPU time of the window's own thread, for comparing with the wall time of the search.
    const double cpuBefore = ProbedApplication::threadCpuMs();
    QTest::mouseClick(panel.optionsPanel->startButton, Qt::LeftButton);
    // The clock and the stall meter stop when the panel leaves its searching state.
    waitUntil([&] { return !panel.isSearching(); });
    const double seconds = millisecondsOf(clock) / 1000;
    const double windowThreadSeconds = (ProbedApplication::threadCpuMs() - cpuBefore) / 1000;
    reportStall("search", stalls);
    // Memory and row counts are read only after the worker runner is idle as well, so they include
    // any work after the search ends.
    waitUntil([&] { return !window.workerRunner().isBusy(); });

    const long searchedKb = peakMemoryKb();
    const ResultModel& model = *panel.runPanel->resultView->resultModel();
    report("search_files", double(model.fileCount()), "rows");
    report("search_list_rows", double(model.rowCount()), "rows");
    report("search_s", seconds, "s");
    // What the window's thread spent on a core meanwhile: taken from the
    // search's threads on two cores.
    report("search_window_thread_cpu_s", windowThreadSeconds, "s");
    report("idle_peak_mb", idleKb / 1024.0, "MiB");
    report("search_peak_mb", searchedKb / 1024.0, "MiB");
    report("search_peak_over_idle_mb", (searchedKb - idleKb) / 1024.0, "MiB");
}

// A user's tick on 100 file rows spread over the list, each brought on
// screen first so that the tick is painted.
void measureTicks(ResultTable& view)
{
    ResultModel& model = *view.resultModel();
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        const QModelIndex row = fileRowNear(model, i / 100.0);
        // Scrolling and its events are handled before the clock starts, so the time holds only the
        // tick and the handling of the events it queued.
        view.scrollTo(row);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        model.setData(row, Qt::Checked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
        ms.push_back(millisecondsOf(clock));
    }
    report("tick_ms", median(ms), "ms");
    // Never empty here: the loop always adds 100 values.
    report("tick_max_ms", *std::max_element(ms.begin(), ms.end()), "ms");
    view.scrollToTop();
    // Clearing leaves no row ticked for the selection commands that follow.
    model.clearTicks();
    QCoreApplication::processEvents();
}

void measureSelectionCommands(ResultModel& model)
{
    std::vector<double> tickAll, invert, clear;
    const auto timed = [](std::vector<double>& into, auto command) {
        QElapsedTimer clock;
        clock.start();
        command();
        QCoreApplication::processEvents();
        into.push_back(millisecondsOf(clock));
    };
    // Eleven runs put the median of tickAll and clear at the sixth value. The two inverts per run
    // add 22 values to invert and bring the ticks back to all ticked, so clear always starts from
    // the same state.
    for (int run = 0; run < 11; ++run) {
        timed(tickAll, [&] { model.tickAll(); });
        timed(invert, [&] { model.invertTicks(); });
        timed(invert, [&] { model.invertTicks(); });
        timed(clear, [&] { model.clearTicks(); });
    }
    report("tick_all_ms", median(tickAll), "ms");
    report("invert_ms", median(invert), "ms");
    report("clear_ms", median(clear), "ms");
}

void measureExport(MainWindow& window, DuplicatesPanel& panel, const QString& file)
{
    StallMeter stalls;
    QElapsedTimer clock;
    stalls.start();
    clock.start();
    // A failed start is only reported. The wait below then returns once the runner is idle.
    if (!panel.exportTo(file))
        std::fprintf(stderr, "Der Export ließ sich nicht starten.\n");
    waitUntil([&] { return !window.workerRunner().isBusy(); });
    report("export_s", millisecondsOf(clock) / 1000, "s");
    reportStall("export", stalls);
    report("export_file_mb", QFileInfo(file).size() / 1048576.0, "MiB");
    report("export_peak_mb", peakMemoryKb() / 1024.0, "MiB");
}

// Ticks the first file rows of the list, in one command, and writes their
// paths for the comparison with rm.
void tickFirstFiles(ResultModel& model, int count, const QString& listFile)
{
    // Row by row: indexOf searches the whole list for each file.
    QModelIndexList rows;
    // Ticks fewer than count when the list holds fewer file rows.
    for (int row = 0; row < model.rowCount() && rows.size() < count; ++row)
        if (const QModelIndex index = model.index(row, 0); model.isFile(index))
            rows.append(index);
    model.tickRows(rows);
    QFile list(listFile);
    // A list file that cannot be opened is only reported. The ticks stay, and the writes below go
    // nowhere.
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "Die Liste der gelöschten Dateien ist nicht schreibbar: %s\n", qPrintable(listFile));
    for (FileId file : model.tickedFiles()) {
        const std::string_view path = model.pathOf(file);
        list.write(path.data(), qint64(path.size()));
        // Writes the single NUL after each path, which is the separator xargs -0 reads.
        list.write("", 1);
    }
}

// Answers the delete question with "Ja" as soon as it shows, and starts the
// clock there.
void answerYesWhenAsked(QElapsedTimer& clock)
{
    // The timer lives on the heap and removes itself once it has answered. Until the question
    // shows, it keeps polling every 10 ms.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &clock] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "deleteQuestion")
            return;
        poll->stop();
        poll->deleteLater();
        // The clock starts at the answer, so the time leaves out how long the question took to
        // appear.
        clock.start();
        box->button(QMessageBox::Yes)->click();
    });
    poll->start();
}

void measureDelete(MainWindow& window, DuplicatesPanel& panel, const DuplicatesPlan& plan)
{
    ResultModel& model = *panel.runPanel->resultView->resultModel();
    tickFirstFiles(model, plan.deleteCount, plan.deletedList);
    QCoreApplication::processEvents();
    // The file count before the delete gives deleted_rows below as the difference.
    const int64_t before = model.fileCount();
    report("delete_ticked", double(model.tickedFileCount()), "files");

    StallMeter stalls;
    QElapsedTimer clock;
    // The poll is armed before the action is triggered, so it can answer while the modal question
    // is up.
    answerYesWhenAsked(clock);
    stalls.start();
    panel.resultMenu->deleteAction->trigger();
    waitUntil([&] { return !window.workerRunner().isBusy(); });
    report("delete_s", millisecondsOf(clock) / 1000, "s");
    reportStall("delete", stalls);
    report("deleted_rows", double(before - model.fileCount()), "rows");
}

} // namespace

// The order matters: the search fills the list that the ticks, the commands, the export and the
// delete then use. Delete comes last because it removes files from the folder.
void measureDuplicatesPanel(MainWindow& window, const DuplicatesPlan& plan)
{
    window.showPanel(MainPanel::Duplicates);
    DuplicatesPanel& panel = *window.findChild<DuplicatesPanel*>();
    ResultTable& view = *panel.runPanel->resultView;
    measureSearch(window, panel, plan.folder);
    measureTicks(view);
    measureSelectionCommands(*view.resultModel());
    measureExport(window, panel, plan.exportFile);
    measureDelete(window, panel, plan);
}

} // namespace spacelens::bench
