// Loading a loop: a 60-second stereo file at 44.1 kHz, read, converted to
// float frames and normalised (target: 30 ms or less for 16 bits; 24 bits
// within 1.5 times the 16-bit figure).
#include "base/audio_handshake.h"
#include "base/engine_values.h"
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
    // Least significant byte first, as WAV requires on any machine: the rate 44100 (0xAC44) in
    // four bytes becomes 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

std::string makeFile(const std::filesystem::path& dir, std::uint32_t seconds, std::uint32_t bits) {
    const std::uint32_t bytes = bits / 8, align = 2 * bytes;
    // For 60 seconds this is 2,646,000 frames; at 16 bits a frame takes 4 bytes, so the data is
    // 10,584,000 bytes.
    const std::uint32_t rate = 44100, frames = rate * seconds, dataBytes = frames * align;
    std::vector<char> b;
    b.reserve(dataBytes + 44);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: the 44-byte header less 8, plus the
    // samples.
    put(b, 36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(b, 16, 4);
    put(b, 1, 2);
    put(b, 2, 2);
    put(b, rate, 4);
    put(b, rate * align, 4);
    put(b, align, 2);
    put(b, bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(b, dataBytes, 4);
    // A fixed seed and unsigned wraparound give the same samples on every run, so timings compare
    // like with like.
    std::uint32_t noise = 12345;
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The top bits are kept: a shift of 16 for 16-bit samples, 8 for 24-bit ones.
        put(b, noise >> (32 - bits), int(bytes));
    }
    const std::filesystem::path p = dir / ("sixty_seconds_" + std::to_string(bits) + ".wav");
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is used.
    std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    return p.string();
}

void BM_LoadSixtySecondStereoLoop(benchmark::State& state) {
    const auto bits = std::uint32_t(state.range(0));
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("vornix-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    // Written before the timed loop, so making the file is not measured.
    const std::string path = makeFile(dir, 60, bits);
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
    // Sample bytes only, without the header.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 44100 * 60 * 2 * (bits / 8));
    state.SetLabel(std::to_string(bits) + "-bit");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSixtySecondStereoLoop)->ArgName("bits")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

} // namespace
