// Micro-benchmarks of the per-file work of a listing.
#include "core/analysis/file_category.h"
#include "core/analysis/folder_data.h"
#include "core/analysis/format_size.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace spacelens;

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
        n = n * 7 + 13;
        if (n < 0)
            n = 1;
    }
}
BENCHMARK(BM_FormatSize);

void BM_FindLargestFileSlot(benchmark::State& state)
{
    LargestFileSlots slots;
    for (int i = 0; i < LargestFilesSlots; ++i)
        slots[i] = {std::make_shared<const std::string>("/data/file" + std::to_string(i)), 1000 + i};
    const std::string path = "/data/other";
    int64_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindLargestFileSlot(path, slots, size++ % 2000));
}
BENCHMARK(BM_FindLargestFileSlot);

} // namespace
