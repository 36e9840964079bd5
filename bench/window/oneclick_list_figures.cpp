// The one-click panel's scan of a folder, from the start to the filled tabs,
// with the longest stall of the event loop.
#include "event_loop_probe.h"
#include "result_lists_figures.h"

#include "app/main_window.h"
#include "oneclick/oneclick_panel.h"
#include "oneclick/options_page.h"
#include "oneclick/run_page.h"
#include "results/result_model.h"
#include "results/result_view.h"

#include <QCheckBox>
#include <QTest>

using namespace spacelens::gui;

namespace spacelens::bench {

void MeasureOneclickPanel(MainWindow& window, const QString& folder)
{
    window.ShowPanel(MainPanel::Oneclick);
    OneclickPanel& panel = *window.findChild<OneclickPanel*>();
    panel.optionsPage->minSizeCheck->setChecked(false);
    QTest::qWait(100);
    const long idleKb = PeakMemoryKb();

    StallMeter stalls;
    QElapsedTimer clock;
    stalls.Start();
    clock.start();
    if (!panel.ScanFolder(folder.toStdString()))
        std::fprintf(stderr, "Der Scan ließ sich nicht starten.\n");
    WaitUntil([&] { return !panel.Scanning(); });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 stall = stalls.StopMs();
    WaitUntil([&] { return !window.Runner().Busy(); });

    const long scannedKb = PeakMemoryKb();
    Report("oneclick_duplicate_rows", double(ResultsOf(panel.runPage->View(DuplicatesTab))->FileCount()), "rows");
    Report("oneclick_big_rows", double(ResultsOf(panel.runPage->View(BigsTab))->FileCount()), "rows");
    Report("oneclick_temp_rows", double(ResultsOf(panel.runPage->View(TempTab))->FileCount()), "rows");
    Report("oneclick_s", seconds, "s");
    Report("oneclick_stall_ms", double(stall), "ms");
    Report("oneclick_peak_mb", scannedKb / 1024.0, "MiB");
    Report("oneclick_peak_over_idle_mb", (scannedKb - idleKb) / 1024.0, "MiB");
}

} // namespace spacelens::bench
