#pragma once

#include "formats/vst2/abi.h"

#include <cstdint>

// The simulated song position the host reports through audioMasterGetTime.
// Playing moves from the start at a fixed tempo in 4/4; stopped keeps the
// position still; none answers no time information at all.
class CHostTransport {
public:
    enum Mode { kPlaying, kStopped, kNone };

    // [ui]
    void setMode(Mode m) { mode = m; }
    void setTempo(double bpm) { tempo = bpm; }
    void setSampleRate(double rate) { sampleRate = rate; }
    void rewind();

    // [audio] The record for the fields in mask (kVst*Valid bits), or null in
    // mode none. samplePos and sampleRate are always filled.
    const vst2::VstTimeInfo* timeInfo(std::int32_t mask);
    // [audio] Moves the position on after a block.
    void advance(std::int32_t frames);

    Mode getMode() const { return mode; }
    double getTempo() const { return tempo; }
    double getSampleRate() const { return sampleRate; }
    std::int64_t position() const { return samplePosition; }

private:
    Mode mode = kPlaying;
    double tempo = 120.0;
    double sampleRate = 44100.0;
    std::int64_t samplePosition = 0;
    bool reportedOnce = false;
    vst2::VstTimeInfo info{};
};
