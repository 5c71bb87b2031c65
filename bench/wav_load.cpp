// Loading a loop: a 60-second 16-bit stereo file at 44.1 kHz, read,
// converted to float frames and normalised (target: 30 ms or less).
#include "engine/audio_handshake.h"
#include "engine/engine_values.h"
#include "samples/sample_slot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put(std::vector<char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

std::string makeFile(const std::filesystem::path& dir, std::uint32_t seconds) {
    const std::uint32_t rate = 44100, frames = rate * seconds, dataBytes = frames * 4;
    std::vector<char> b;
    b.reserve(dataBytes + 44);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(b, 36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(b, 16, 4);
    put(b, 1, 2);
    put(b, 2, 2);
    put(b, rate, 4);
    put(b, rate * 4, 4);
    put(b, 4, 2);
    put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(b, dataBytes, 4);
    std::uint32_t noise = 12345;
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        noise = noise * 1664525u + 1013904223u;
        put(b, (noise >> 16) & 0xFFFF, 2);
    }
    const std::filesystem::path p = dir / "sixty_seconds.wav";
    std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    return p.string();
}

void BM_LoadSixtySecondStereoLoop(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("vornix-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::string path = makeFile(dir, 60);
    CEngineValues values;
    CAudioHandshake handshake;
    CSlotContext context;
    context.values = &values;
    context.handshake = &handshake;
    CSampleSlot slot;
    slot.wire(context);
    slot.setQuiet(true);
    for (auto _ : state) {
        const bool ok = slot.loadLoop(path, "sixty_seconds.wav");
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 44100 * 60 * 4);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSixtySecondStereoLoop)->Unit(benchmark::kMillisecond);

} // namespace
