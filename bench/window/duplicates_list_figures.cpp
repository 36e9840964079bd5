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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Ms(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A file row near the given fraction of the list.
QModelIndex FileRowNear(const ResultModel& model, double fraction)
{
    int row = std::min(model.rowCount() - 1, int(model.rowCount() * fraction));
    while (row < model.rowCount() && !model.IsFile(model.index(row, 0)))
        ++row;
    return model.index(row, 0);
}

void MeasureSearch(MainWindow& window, DuplicatesPanel& panel, const QString& folder)
{
    panel.optionsPanel->minSizeBox->setChecked(false);
    if (!panel.folderTree->CheckFolder(folder.toStdString()))
        std::fprintf(stderr, "Der Ordner fehlt in der Ordnerliste: %s\n", qPrintable(folder));
    QTest::qWait(100);
    const long idleKb = PeakMemoryKb();

    StallMeter stalls;
    QElapsedTimer clock;
    stalls.Start();
    clock.start();
    QTest::mouseClick(panel.optionsPanel->startButton, Qt::LeftButton);
    WaitUntil([&] { return !panel.Searching(); });
    const double seconds = Ms(clock) / 1000;
    const qint64 stall = stalls.StopMs();
    WaitUntil([&] { return !window.Runner().Busy(); });

    const long searchedKb = PeakMemoryKb();
    const ResultModel& model = *panel.runPanel->resultView->Model();
    Report("search_files", double(model.FileCount()), "rows");
    Report("search_list_rows", double(model.rowCount()), "rows");
    Report("search_s", seconds, "s");
    Report("search_stall_ms", double(stall), "ms");
    Report("idle_peak_mb", idleKb / 1024.0, "MiB");
    Report("search_peak_mb", searchedKb / 1024.0, "MiB");
    Report("search_peak_over_idle_mb", (searchedKb - idleKb) / 1024.0, "MiB");
}

// A user's tick on 100 file rows spread over the list, each brought on
// screen first so that the tick is painted.
void MeasureTicks(ResultTable& view)
{
    ResultModel& model = *view.Model();
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        const QModelIndex row = FileRowNear(model, i / 100.0);
        view.scrollTo(row);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        model.setData(row, Qt::Checked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
        ms.push_back(Ms(clock));
    }
    Report("tick_ms", Median(ms), "ms");
    Report("tick_max_ms", *std::max_element(ms.begin(), ms.end()), "ms");
    view.scrollToTop();
    model.ClearTicks();
    QCoreApplication::processEvents();
}

void MeasureSelectionCommands(ResultModel& model)
{
    std::vector<double> tickAll, invert, clear;
    const auto timed = [](std::vector<double>& into, auto command) {
        QElapsedTimer clock;
        clock.start();
        command();
        QCoreApplication::processEvents();
        into.push_back(Ms(clock));
    };
    for (int run = 0; run < 11; ++run) {
        timed(tickAll, [&] { model.TickAll(); });
        timed(invert, [&] { model.InvertTicks(); });
        timed(invert, [&] { model.InvertTicks(); });
        timed(clear, [&] { model.ClearTicks(); });
    }
    Report("tick_all_ms", Median(tickAll), "ms");
    Report("invert_ms", Median(invert), "ms");
    Report("clear_ms", Median(clear), "ms");
}

void MeasureExport(MainWindow& window, DuplicatesPanel& panel, const QString& file)
{
    StallMeter stalls;
    QElapsedTimer clock;
    stalls.Start();
    clock.start();
    if (!panel.ExportTo(file))
        std::fprintf(stderr, "Der Export ließ sich nicht starten.\n");
    WaitUntil([&] { return !window.Runner().Busy(); });
    Report("export_s", Ms(clock) / 1000, "s");
    Report("export_stall_ms", double(stalls.StopMs()), "ms");
    Report("export_file_mb", QFileInfo(file).size() / 1048576.0, "MiB");
    Report("export_peak_mb", PeakMemoryKb() / 1024.0, "MiB");
}

// Ticks the first file rows of the list, in one command, and writes their
// paths for the comparison with rm.
void TickFirstFiles(ResultModel& model, int count, const QString& listFile)
{
    // Row by row: IndexOf searches the whole list for each file.
    QModelIndexList rows;
    for (int row = 0; row < model.rowCount() && rows.size() < count; ++row)
        if (const QModelIndex index = model.index(row, 0); model.IsFile(index))
            rows.append(index);
    model.TickRows(rows);
    QFile list(listFile);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "Die Liste der gelöschten Dateien ist nicht schreibbar: %s\n", qPrintable(listFile));
    for (FileId file : model.TickedFiles()) {
        const std::string_view path = model.PathOf(file);
        list.write(path.data(), qint64(path.size()));
        list.write("", 1);
    }
}

// Answers the delete question with "Ja" as soon as it shows, and starts the
// clock there.
void AnswerYesWhenAsked(QElapsedTimer& clock)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &clock] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "deleteQuestion")
            return;
        poll->stop();
        poll->deleteLater();
        clock.start();
        box->button(QMessageBox::Yes)->click();
    });
    poll->start();
}

void MeasureDelete(MainWindow& window, DuplicatesPanel& panel, const DuplicatesPlan& plan)
{
    ResultModel& model = *panel.runPanel->resultView->Model();
    TickFirstFiles(model, plan.DeleteCount, plan.DeletedList);
    QCoreApplication::processEvents();
    const int64_t before = model.FileCount();
    Report("delete_ticked", double(model.TickedCount()), "files");

    StallMeter stalls;
    QElapsedTimer clock;
    AnswerYesWhenAsked(clock);
    stalls.Start();
    panel.resultMenu->deleteAction->trigger();
    WaitUntil([&] { return !window.Runner().Busy(); });
    Report("delete_s", Ms(clock) / 1000, "s");
    Report("delete_stall_ms", double(stalls.StopMs()), "ms");
    Report("deleted_rows", double(before - model.FileCount()), "rows");
}

} // namespace

void MeasureDuplicatesPanel(MainWindow& window, const DuplicatesPlan& plan)
{
    window.ShowPanel(MainPanel::Duplicates);
    DuplicatesPanel& panel = *window.findChild<DuplicatesPanel*>();
    ResultTable& view = *panel.runPanel->resultView;
    MeasureSearch(window, panel, plan.Folder);
    MeasureTicks(view);
    MeasureSelectionCommands(*view.Model());
    MeasureExport(window, panel, plan.ExportFile);
    MeasureDelete(window, panel, plan);
}

} // namespace spacelens::bench
