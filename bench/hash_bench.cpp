// Throughput of HashUpdate per method, to set beside `cksum` and
// `openssl dgst` on the same machine (bytes per second in the output).
#include "core/hashing/crc32.h"
#include "core/hashing/hash_context.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace spacelens;

const std::string& Block()
{
    static const std::string bytes = [] {
        std::mt19937 random(1);
        std::string data(1 << 20, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        return data;
    }();
    return bytes;
}

void BM_HashUpdate(benchmark::State& state)
{
    const auto method = static_cast<HashMethod>(state.range(0));
    const std::string& data = Block();
    HashContext context = HashInit(method);
    for (auto _ : state)
        HashUpdate(context, data.data(), data.size());
    benchmark::DoNotOptimize(HashFinal(context));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.SetLabel(std::string(HashMethodItemText(method)));
}
BENCHMARK(BM_HashUpdate)->DenseRange(0, 3);

// The table-driven CRC on its own, for comparison with the folding one.
void BM_Crc32Tables(benchmark::State& state)
{
    const std::string& data = Block();
    uint32_t reg = Crc32Start;
    for (auto _ : state) {
        // Pieces below the folding threshold take the 16-byte table steps.
        for (size_t at = 0; at < data.size(); at += 240)
            reg = Crc32Update(reg, data.data() + at, std::min<size_t>(240, data.size() - at));
    }
    benchmark::DoNotOptimize(reg);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32Tables);

} // namespace
