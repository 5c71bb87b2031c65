#pragma once

#include <cstdint>
#include <vector>

// A RIFF/WAVE file as float channels, for comparing renders: 16-, 24- and
// 32-bit PCM and 32-bit float. Damaged files are rejected with CHostError.
struct CWavData {
    std::uint32_t sampleRate = 0;
    std::vector<std::vector<float>> channels;

    // [any]
    static CWavData parse(const std::vector<std::uint8_t>& bytes);
    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};
