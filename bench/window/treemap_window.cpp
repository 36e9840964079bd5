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

constexpr int Fanout[] = {50, 60, 100}; // 300,000 folders at the bottom, 303,050 in all
constexpr int FilesPerFolder = 10;
const char* const Extensions[] = {".txt", ".jpg", ".mp3", ".mp4", ".xlsx", ".exe", ".so", ".dat", ".log", ".png"};

FolderRecords SyntheticScan(int64_t& files)
{
    FolderRecords records;
    std::mt19937_64 random(42);
    std::lognormal_distribution<double> sizes(9.0, 2.5);
    std::vector<std::string> level = {"/bench/"};
    std::vector<std::string> all = level;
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
            const auto size = int64_t(std::min(sizes(random), 4e10));
            const int64_t blocks = (size + 4095) / 4096 * 4096;
            record.FolderSize += size;
            record.AllocatedSize += blocks;
            ++record.FilesCount;
            AddToCategoryTotals(name, size, blocks, record);
            OfferLargestFile(records, record, records.AddFile(folder, name, size, blocks));
            ++files;
        }
    }
    RollUpFolderTotals(records, platform::MountPoints({"/"}));
    return records;
}

struct RunFigures {
    double CopyMs = 0, ShownMs = 0, LayoutMs = 0, PaintMs = 0;
    size_t Tiles = 0;
    qint64 ShowStallMs = 0, ResizeStallMs = 0, ZoomStallMs = 0;
};

bool WaitForPicture(const FolderRecords& records, TreemapView& view, const std::string& rootKey)
{
    return bench::WaitUntil(
        [&] {
            const TreemapPicture* picture = view.canvas->Picture();
            return picture && records.KeyOf(picture->Request.Source->Folders[picture->Request.Root].Folder) == rootKey &&
                   picture->Image.size() == view.canvas->size();
        },
        60000);
}

RunFigures OneRun(const FolderRecords& records, const std::vector<std::string>& drives)
{
    RunFigures figures;
    QElapsedTimer copy;
    copy.start();
    treemap::SourceOptions options;
    options.MountRoots = drives;
    const treemap::TreemapSource copied = treemap::SourceOf(records, "/bench/", options);
    // The copy at once, for its cost; the page makes it in steps.
    figures.CopyMs = double(copy.nsecsElapsed()) / 1e6;

    TreemapView view(records, drives);
    view.resize(1200, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::fprintf(stderr, "Das Fenster wurde nicht angezeigt.\n");
    bench::StallMeter stalls;
    QElapsedTimer clock;
    stalls.Start();
    clock.start();
    view.ShowFolder("/bench/", false);
    if (!WaitForPicture(records, view, "/bench/"))
        std::fprintf(stderr, "Kein Bild.\n");
    figures.ShownMs = double(clock.nsecsElapsed()) / 1e6;
    figures.ShowStallMs = stalls.StopMs();
    figures.LayoutMs = view.canvas->Picture()->LayoutMs;
    figures.PaintMs = view.canvas->Picture()->PaintMs;
    figures.Tiles = view.canvas->Picture()->Tiles.size();

    stalls.Start();
    for (int i = 0; i < 20; ++i) {
        view.resize(1200 - 15 * i, 800 - 10 * i);
        QTest::qWait(16);
    }
    WaitForPicture(records, view, "/bench/");
    figures.ResizeStallMs = stalls.StopMs();

    stalls.Start();
    view.ShowFolder("/bench/d7/", false);
    WaitForPicture(records, view, "/bench/d7/");
    QTest::keyClick(view.canvas, Qt::Key_Backspace);
    WaitForPicture(records, view, "/bench/");
    figures.ZoomStallMs = stalls.StopMs();
    return figures;
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QElapsedTimer made;
    made.start();
    int64_t files = 0;
    const FolderRecords records = SyntheticScan(files);
    std::printf("synthetic scan: %zu folders, %lld files, made in %.1f s\n", records.size(), (long long)files,
                double(made.elapsed()) / 1000);
    const std::vector<std::string> drives = {"/"};
    std::vector<RunFigures> all;
    for (int run = 0; run < runs; ++run) {
        all.push_back(OneRun(records, drives));
        const RunFigures& f = all.back();
        std::printf("run %d: copy %.1f ms, shown after %.1f ms (layout %.1f ms, paint %.1f ms, %zu tiles), "
                    "longest stall: show %lld ms, resize %lld ms, zoom %lld ms\n",
                    run + 1, f.CopyMs, f.ShownMs, f.LayoutMs, f.PaintMs, f.Tiles, (long long)f.ShowStallMs,
                    (long long)f.ResizeStallMs, (long long)f.ZoomStallMs);
    }
    const auto median = [&](auto member) {
        std::vector<std::decay_t<decltype(all[0].*member)>> values;
        for (const RunFigures& f : all)
            values.push_back(f.*member);
        return Median(values);
    };
    std::printf("median of %d: copy %.1f ms, shown after %.1f ms (layout %.1f ms, paint %.1f ms), longest stall: "
                "show %lld ms, resize %lld ms, zoom %lld ms; peak memory %ld MiB\n",
                runs, median(&RunFigures::CopyMs), median(&RunFigures::ShownMs), median(&RunFigures::LayoutMs),
                median(&RunFigures::PaintMs), (long long)median(&RunFigures::ShowStallMs),
                (long long)median(&RunFigures::ResizeStallMs), (long long)median(&RunFigures::ZoomStallMs),
                bench::PeakMemoryKb() / 1024);
    return 0;
}
