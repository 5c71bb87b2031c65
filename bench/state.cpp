// Saving and restoring a full bank with every pattern stored (no loops, so
// no loop is reloaded): what a host pays when it saves or opens a project.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using vxtest::quietHost;

// An instance whose 25 patterns all hold something.
struct FullBank {
    FullBank() : plugin(quietHost) {
        CPatternStore& store = plugin.getEngine().patterns;
        for (int n = 0; n < store.cellCount(); ++n) {
            store.selectPattern(n);
            store.storeCurrent();
        }
        store.selectPattern(0);
    }
    CVstPlugin plugin;
};

void BM_GetChunkFullBank(benchmark::State& state) {
    FullBank bank;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        void* data = nullptr;
        bytes = bank.plugin.getChunk(&data, false);
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GetChunkFullBank)->Unit(benchmark::kMicrosecond);

void BM_SetChunkFullBank(benchmark::State& state) {
    FullBank bank;
    void* data = nullptr;
    const std::int32_t size = bank.plugin.getChunk(&data, false);
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> blob(p, p + size);
    for (auto _ : state) {
        const auto ok = bank.plugin.setChunk(blob.data(), size, false);
        if (ok != 1) state.SkipWithError("the bank was refused");
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SetChunkFullBank)->Unit(benchmark::kMicrosecond);

} // namespace
