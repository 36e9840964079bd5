// The duplicate engine on a generated tree in a temporary folder: the
// collection walk, and the matching pass over copies and decoys (warm cache).
#include "core/duplicates/candidates.h"
#include "core/duplicates/filter_masks.h"
#include "core/duplicates/matching.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

using namespace spacelens;

// 2,000 files in 40 folders: a third copies, a third decoys of the same size
// that differ in their last byte, a third of sizes of their own.
class BenchTree {
public:
    BenchTree()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        Root = (std::filesystem::temp_directory_path() / ("spacelens-dupes-bench-" + std::to_string(::getpid())))
                   .string();
        // The fixed seed makes the choice of folders the same in every run.
        std::mt19937 random(7);
        for (int i = 0; i < 2000; ++i) {
            // Sizes and contents go by i / 3, so each three files in a row share both. For i = 3,
            // 4 and 5 the size is 1000 + 97 = 1097.
            const size_t size = 1000 + (i / 3) * 97 % 200000;
            std::string bytes(size, '\0');
            // Seeding by the group means files 3k and 3k+2 come out byte for byte the same. File
            // 3k+1 differs from them only where its last byte is flipped.
            std::mt19937 content(static_cast<uint32_t>(i / 3));
            for (char& c : bytes)
                c = static_cast<char>(content());
            if (i % 3 == 1)
                bytes.back() ^= 1;
            // One of 40 folders, d0 to d39. create_directories does nothing when the folder
            // already exists.
            const std::filesystem::path folder = std::filesystem::path(Root) / ("d" + std::to_string(random() % 40));
            std::filesystem::create_directories(folder);
            std::ofstream(folder / ("f" + std::to_string(i)), std::ios::binary).write(bytes.data(), bytes.size());
        }
    }
    ~BenchTree()
    {
        // The error_code form of remove_all keeps the destructor from throwing.
        std::error_code error;
        std::filesystem::remove_all(Root, error);
    }
    std::string Root;
};

const BenchTree& Tree()
{
    // The tree is written once, on the first call, and removed when statics are destroyed at exit.
    static const BenchTree tree;
    return tree;
}

CandidateList Collect()
{
    std::atomic<bool> cancel{false};
    const Operation op{cancel};
    CollectOptions options;
    options.MinSizeChecked = false;
    CandidateCollector collector(options, op);
    collector.CollectSelection({Tree().Root + "/*"});
    return collector.TakeList();
}

void BM_CollectCandidates(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Collect());
}
BENCHMARK(BM_CollectCandidates)->Unit(benchmark::kMillisecond);

void BM_MatchDuplicates(benchmark::State& state)
{
    // Collection happens once, outside the loop, so only the matching pass is timed and its reads
    // meet files already read.
    CandidateList candidates = Collect();
    MatchOptions options;
    // The thread count comes from the Arg values, 1 and 2. UseRealTime below measures wall time,
    // which is what extra threads can shorten.
    options.Threads = static_cast<unsigned>(state.range(0));
    std::atomic<bool> cancel{false};
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchDuplicates(candidates, options, {cancel}));
}
BENCHMARK(BM_MatchDuplicates)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NameMask(benchmark::State& state)
{
    const NameMask mask("*.jp?");
    // The four names give an upper-case extension, a name with non-ASCII letters, and two names
    // with other extensions.
    const std::string names[] = {"IMG_0001.JPG", "Urlaub Müller.jpeg", "notes.txt", "archive.tar.gz"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mask.Matches(names[i++ % 4]));
}
BENCHMARK(BM_NameMask);

} // namespace
