/*
 * The constructor assembles a complete WAV image in memory, header first and samples after, and
 * writes it in one go, so the file is ready to load once the object exists. The destructor removes
 * it, so a test has to keep the object alive for as long as something may still open the path.
 */
#pragma once

// A loop file for tests that need one playing: two seconds of 16-bit mono
// clicks, a beat apart at 120 beats per minute, in a private temporary file.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vxtest {

class ClickLoop {
public:
    static constexpr std::uint32_t kRate = 44100;
    static constexpr std::uint32_t kFrames = 2 * kRate;

    ClickLoop() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        file = std::filesystem::temp_directory_path() /
               ("vornix-clicks-" + std::to_string(stamp) + "-" + std::to_string(counter++) + ".wav");
        std::vector<std::uint8_t> b;
        // Low byte first, as RIFF wants it: put(44100, 2) appends 0x44, then 0xAC.
        auto put = [&b](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        };
        auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
        id("RIFF");
        put(36 + kFrames * 2, 4);
        id("WAVE");
        id("fmt ");
        put(16, 4);
        put(1, 2); // PCM
        put(1, 2); // mono
        put(kRate, 4);
        put(kRate * 2, 4);
        put(2, 2);
        put(16, 2);
        id("data");
        put(kFrames * 2, 4);
        // A beat is 22050 frames, so the clicks start at frames 0, 22050, 44100 and 66150, each 8
        // samples long.
        for (std::uint32_t i = 0; i < kFrames; ++i) put(i % (kRate / 2) < 8 ? 20000u : 0u, 2);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    ~ClickLoop() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    // A copy would share the path, and whichever object went first would remove the other's file.
    ClickLoop(const ClickLoop&) = delete;
    ClickLoop& operator=(const ClickLoop&) = delete;

    std::string path() const {
        const std::u8string s = file.u8string();
        return std::string(s.begin(), s.end());
    }

private:
    std::filesystem::path file;
};

} // namespace vxtest
