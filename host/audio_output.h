#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where `vornix-host edit` sends its audio: the system's default sound
// device (ALSA on Linux, the waveOut API on Windows) when there is one, a
// silent real-time clock otherwise. Render is called on the output's own
// thread with channels buffers of frames samples, zeroed.
class CAudioOutput {
public:
    using Render = std::function<void(float** outputs, std::int32_t frames)>;

    virtual ~CAudioOutput() = default;
    // [any] Blocks rendered so far.
    virtual std::uint64_t blocks() const = 0;
    // [any] What plays the sound, for the user ("ALSA default device", ...).
    virtual std::string description() const = 0;

    // [ui] The default device, else the silent clock (never null).
    static std::unique_ptr<CAudioOutput> openDefault(int sampleRate, std::int32_t blockSize, int channels,
                                                     Render render);
    // [ui] The system's default sound device, or nullptr without one.
    static std::unique_ptr<CAudioOutput> openDevice(int sampleRate, std::int32_t blockSize, int channels,
                                                    Render render);
};

// [any] One sample for a 16-bit device: clipped, rounded to the nearest step.
std::int16_t toPcm16(float v);
// [any] frames samples of every channel, interleaved as 16-bit frames into out.
void interleavePcm16(const std::vector<std::vector<float>>& channels, std::int32_t frames, std::int16_t* out);
