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

void measureOneclickPanel(MainWindow& window, const QString& folder)
{
    window.showPanel(MainPanel::Oneclick);
    OneclickPanel& panel = *window.findChild<OneclickPanel*>();
    // Unticks the minimum-size option before the scan starts.
    panel.optionsPage->minSizeCheck->setChecked(false);
    // The short wait lets pending events run, so the idle peak is read before the scan.
    QTest::qWait(100);
    const long idleKb = peakMemoryKb();

    StallMeter stalls;
    QElapsedTimer clock;
    stalls.start();
    clock.start();
    // A failed start is only reported. isScanning is then presumably false and the wait returns at
    // once.
    if (!panel.scanFolder(folder.toStdString()))
        std::fprintf(stderr, "Der Scan ließ sich nicht starten.\n");
    waitUntil([&] { return !panel.isScanning(); });
    // The time ends when the panel stops scanning. Waiting for the idle runner comes afterwards
    // and is not counted.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    reportStall("oneclick", stalls);
    waitUntil([&] { return !window.workerRunner().isBusy(); });

    // Read after the runner is idle, so the peak covers all of the scan's work.
    const long scannedKb = peakMemoryKb();
    // Each count is the number of file rows in that tab's result model, not all of its rows.
    report("oneclick_duplicate_rows", double(resultsOf(panel.runPage->viewAt(DuplicatesTab))->fileCount()), "rows");
    report("oneclick_big_rows", double(resultsOf(panel.runPage->viewAt(BigsTab))->fileCount()), "rows");
    report("oneclick_temp_rows", double(resultsOf(panel.runPage->viewAt(TempTab))->fileCount()), "rows");
    report("oneclick_s", seconds, "s");
    report("oneclick_peak_mb", scannedKb / 1024.0, "MiB");
    report("oneclick_peak_over_idle_mb", (scannedKb - idleKb) / 1024.0, "MiB");
}

} // namespace spacelens::bench
