// Times the treemap ("Kachelansicht") on a synthetic deep scan of 300,000
// folders and 3,000,000 files, built in memory as the scan and its roll-up
// leave them (no disk is read): the copy of the records the page makes on
// the UI thread, layout and drawing on its thread, the time from the
// folder's selection to the picture, and the longest time the event loop
// was kept from answering while the picture is made, while the window is
// resized twenty times and while the page zooms in and out.
//
//   spacelens-window-treemap [RUNS]
#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_data.h"
#include "core/platform/platform.h"
#include "core/treemap/treemap_source.h"
#include "event_loop_probe.h"
#include "storage_views/treemap_canvas.h"
#include "storage_views/treemap_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace spacelens;
using namespace spacelens::gui;

namespace {

// The three levels below "/bench/" hold 50, 50 × 60 = 3,000 and 3,000 × 100 = 300,000 folders.
constexpr int Fanout[] = {50, 60, 100}; // 300,000 folders at the bottom, 303,050 in all
// Every folder except "/bench/" gets this many files, so 303,050 folders give 3,030,500 files.
constexpr int FilesPerFolder = 10;
// Each file takes one of these at random, so the names passed to AddToCategoryTotals vary in
// extension.
const char* const Extensions[] = {".txt", ".jpg", ".mp3", ".mp4", ".xlsx", ".exe", ".so", ".dat", ".log", ".png"};

// Builds every folder key level by level, then adds one record per folder with its files, then
// rolls the totals up; files receives the number of files added.
FolderRecords syntheticScan(int64_t& files)
{
    FolderRecords records;
    // A fixed seed gives every run the same sizes and extensions, so figures from different runs
    // compare.
    std::mt19937_64 random(42);
    std::lognormal_distribution<double> sizes(9.0, 2.5);
    std::vector<std::string> level = {"/bench/"};
    std::vector<std::string> all = level;
    // Each pass turns every key of the current level into fanout children ("/bench/" into
    // "/bench/d0/" to "/bench/d49/"), so all lists each parent before its children.
    for (int fanout : Fanout) {
        std::vector<std::string> next;
        for (const std::string& key : level)
            for (int i = 0; i < fanout; ++i)
                next.push_back(key + "d" + std::to_string(i) + "/");
        all.insert(all.end(), next.begin(), next.end());
        level = std::move(next);
    }
    files = 0;
    for (const std::string& key : all) {
        const FolderRecords::Folder folder = records.AddFolder(key);
        FolderData& record = records.AddRecord(folder);
        const int count = key == "/bench/" ? 0 : FilesPerFolder;
        for (int i = 0; i < count; ++i) {
            const std::string name = "f" + std::to_string(i) + Extensions[random() % std::size(Extensions)];
            // Capping before the cast keeps the double in range for int64_t.
            const auto size = int64_t(std::min(sizes(random), 4e10));
            // Rounds up to whole 4096-byte blocks: 5,000 gives 8,192, 4,096 stays 4,096 and 0
            // stays 0.
            const int64_t blocks = (size + 4095) / 4096 * 4096;
            record.FolderSize += size;
            record.AllocatedSize += blocks;
            ++record.FilesCount;
            AddToCategoryTotals(name, size, blocks, record);
            OfferLargestFile(records, record, records.AddFile(folder, name, size, blocks));
            ++files;
        }
    }
    // Runs only after every file is added, so each parent's totals take in all folders below it.
    RollUpFolderTotals(records, platform::MountPoints({"/"}));
    return records;
}

// One run's figures: durations in milliseconds as doubles, and the longest event-loop stalls as
// whole milliseconds from StallMeter.
struct RunFigures {
    double copyMs = 0, shownMs = 0, layoutMs = 0, paintMs = 0;
    size_t tiles = 0;
    qint64 showStallMs = 0, resizeStallMs = 0, zoomStallMs = 0;
};

// Polls for up to 60 s until the shown picture has rootKey as its root and an image of the
// canvas's current size, so a picture of another folder or from before a resize does not count;
// false on timeout.
bool waitForPicture(const FolderRecords& records, TreemapView& view, const std::string& rootKey)
{
    return bench::waitUntil(
        [&] {
            const TreemapPicture* picture = view.canvas->shownPicture();
            return picture && records.KeyOf(picture->request.source->Folders[picture->request.root].Folder) == rootKey &&
                   picture->image.size() == view.canvas->size();
        },
        60000);
}

// Times the copy on its own, then opens a fresh view and measures three phases (show, resize,
// zoom), each between stalls.start() and stopMs().
RunFigures oneRun(const FolderRecords& records, const std::vector<std::string>& drives)
{
    RunFigures figures;
    QElapsedTimer copy;
    copy.start();
    treemap::SourceOptions options;
    options.MountRoots = drives;
    const treemap::TreemapSource copied = treemap::SourceOf(records, "/bench/", options);
    // The copy at once, for its cost; the page makes it in steps.
    figures.copyMs = double(copy.nsecsElapsed()) / 1e6;

    TreemapView view(records, drives);
    // A fixed size keeps the first picture's work the same in every run.
    view.resize(1200, 800);
    view.show();
    // On failure only a message is printed; the run goes on.
    if (!QTest::qWaitForWindowExposed(&view))
        std::fprintf(stderr, "Das Fenster wurde nicht angezeigt.\n");
    bench::StallMeter stalls;
    QElapsedTimer clock;
    // The meter and the clock start just before the selection, so both cover the whole path from
    // selection to picture.
    stalls.start();
    clock.start();
    view.showFolder("/bench/", false);
    if (!waitForPicture(records, view, "/bench/"))
        std::fprintf(stderr, "Kein Bild.\n");
    figures.shownMs = double(clock.nsecsElapsed()) / 1e6;
    figures.showStallMs = stalls.stopMs();
    // Layout and paint times, and the tile count, are read from the shown picture itself.
    figures.layoutMs = view.canvas->shownPicture()->layoutMs;
    figures.paintMs = view.canvas->shownPicture()->paintMs;
    figures.tiles = view.canvas->shownPicture()->tiles.size();

    stalls.start();
    // Twenty steps shrink the view by 15 × 10 pixels each, from 1200 × 800 down to 915 × 610; the
    // 16 ms wait lets the event loop handle each resize.
    for (int i = 0; i < 20; ++i) {
        view.resize(1200 - 15 * i, 800 - 10 * i);
        QTest::qWait(16);
    }
    // Waits for the picture at the final size, so the measured stall includes the last redraw.
    waitForPicture(records, view, "/bench/");
    figures.resizeStallMs = stalls.stopMs();

    stalls.start();
    // Zooms into one of the 50 first-level folders, then Backspace on the canvas must bring back
    // the root picture.
    view.showFolder("/bench/d7/", false);
    waitForPicture(records, view, "/bench/d7/");
    QTest::keyClick(view.canvas, Qt::Key_Backspace);
    waitForPicture(records, view, "/bench/");
    figures.zoomStallMs = stalls.stopMs();
    return figures;
}

// Takes the values by copy so sorting leaves the caller's vector alone; with an even count it
// gives the upper middle value (index 2 of 4).
template <class T>
T medianOf(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Default 5 runs; a non-numeric argument gives atoi 0, which is raised to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QElapsedTimer made;
    made.start();
    int64_t files = 0;
    // Built once and shared read-only by every run.
    const FolderRecords records = syntheticScan(files);
    std::printf("synthetic scan: %zu folders, %lld files, made in %.1f s\n", records.size(), (long long)files,
                double(made.elapsed()) / 1000);
    const std::vector<std::string> drives = {"/"};
    std::vector<RunFigures> all;
    for (int run = 0; run < runs; ++run) {
        all.push_back(oneRun(records, drives));
        const RunFigures& f = all.back();
        std::printf("run %d: copy %.1f ms, shown after %.1f ms (layout %.1f ms, paint %.1f ms, %zu tiles), "
                    "longest stall: show %lld ms, resize %lld ms, zoom %lld ms\n",
                    run + 1, f.copyMs, f.shownMs, f.layoutMs, f.paintMs, f.tiles, (long long)f.showStallMs,
                    (long long)f.resizeStallMs, (long long)f.zoomStallMs);
    }
    // Takes a pointer to a RunFigures member and gives the median of that member over all runs;
    // each figure's median is taken separately, so the medians can come from different runs.
    const auto median = [&](auto member) {
        std::vector<std::decay_t<decltype(all[0].*member)>> values;
        for (const RunFigures& f : all)
            values.push_back(f.*member);
        return medianOf(values);
    };
    std::printf("median of %d: copy %.1f ms, shown after %.1f ms (layout %.1f ms, paint %.1f ms), longest stall: "
                "show %lld ms, resize %lld ms, zoom %lld ms; peak memory %ld MiB\n",
                runs, median(&RunFigures::copyMs), median(&RunFigures::shownMs), median(&RunFigures::layoutMs),
                median(&RunFigures::paintMs), (long long)median(&RunFigures::showStallMs),
                (long long)median(&RunFigures::resizeStallMs), (long long)median(&RunFigures::zoomStallMs),
                bench::peakMemoryKb() / 1024);
    return 0;
}
