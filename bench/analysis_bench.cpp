// Micro-benchmarks of the per-file work of a listing.
#include "core/analysis/file_category.h"
#include "core/analysis/folder_data.h"
#include "core/analysis/format_size.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace spacelens;

// Each iteration takes the next of the eight names, wrapping by the modulo, so the timing spans an
// upper-case extension, a name with no extension, several dots and a leading dot, not one repeated
// input.
void BM_FileCategoryOf(benchmark::State& state)
{
    const std::vector<std::string> names = {"report.PDF", "IMG_0001.jpeg", "Makefile", "song.mp3",
                                            "archive.tar.gz", "libfoo.so.6", ".bashrc", "setup.exe"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FileCategoryOf(names[i++ % names.size()]));
}
BENCHMARK(BM_FileCategoryOf);

void BM_FormatSize(benchmark::State& state)
{
    int64_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatSize(n, ","));
        // The value runs 1, 20, 153, 1084, 7601, so the sizes formatted grow by about one digit
        // per step. Once the value turns negative, it starts again at 1.
        n = n * 7 + 13;
        if (n < 0)
            n = 1;
    }
}
BENCHMARK(BM_FormatSize);

void BM_OfferLargestFile(benchmark::State& state)
{
    FolderRecords table;
    const FolderRecords::Folder folder = table.AddFolder("/data/");
    FolderData full;
    // The record is filled with sizes 1000 up to 1000 + LargestFilesSlots - 1, one file in each
    // slot.
    for (int i = 0; i < LargestFilesSlots; ++i)
        full.LargestFiles[i] = table.AddFile(folder, "file" + std::to_string(i), 1000 + i, 4096);
    std::vector<FileRef> offered;
    // Offered sizes run from 0 to 1999, so some fall below the filled sizes and some reach above
    // them.
    for (int64_t size = 0; size < 2000; ++size)
        offered.push_back(table.AddFile(folder, "other", size, size));
    size_t i = 0;
    for (auto _ : state) {
        // Each offer starts from a fresh copy of the full record, so no earlier offer changes what
        // a later one meets.
        FolderData record = full;
        benchmark::DoNotOptimize(OfferLargestFile(table, record, offered[i++ % offered.size()]));
    }
}
BENCHMARK(BM_OfferLargestFile);

} // namespace
