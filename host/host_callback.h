#pragma once

#include "formats/vst2/abi.h"
#include "host/host_transport.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// What the host answers one plug-in instance through the callback, and what
// the instance told it (automation, MIDI wish, window size).
class CHostState {
public:
    CHostState() = default;
    ~CHostState();
    CHostState(const CHostState&) = delete;
    CHostState& operator=(const CHostState&) = delete;

    // The function handed to the entry point. It finds the state of the
    // calling instance; calls with a null or unknown effect during creation
    // go to the state being created, others get the version answer only.
    static vst2::iptr VX_VST_CALL callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                           vst2::iptr value, void* ptr, float opt);

    // [ui] Routes callbacks made while the entry point runs to this state.
    void beginCreation();
    void endCreation();
    // [ui] Binds (or unbinds) the effect record to this state.
    void attach(vst2::AEffect* effect);
    void detach();

    // [ui] Settings the host reports.
    void setSampleRate(double rate);
    void setBlockSize(std::int32_t frames) { blockSize = frames; }
    void setOutputLatency(std::int32_t frames) { outputLatency = frames; }
    CHostTransport& transport() { return hostTransport; }

    // [any] What the plug-in told the host.
    std::vector<std::pair<std::int32_t, float>> automation() const;
    void clearAutomation();
    int wantMidiCalls() const { return wantMidi; }
    std::pair<std::int32_t, std::int32_t> windowSize() const { return {windowWidth, windowHeight}; }

    // [any] The host's answer to a canDo string: 1 yes, -1 no, 0 unknown.
    static std::int32_t canDo(const char* feature);

    // [any] One callback against this state.
    vst2::iptr answer(std::int32_t opcode, std::int32_t index, vst2::iptr value, void* ptr, float opt);

private:
    CHostTransport hostTransport;
    double sampleRate = 44100.0;
    std::int32_t blockSize = 512;
    std::int32_t outputLatency = 0;
    int wantMidi = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    mutable std::mutex automationGuard;
    std::vector<std::pair<std::int32_t, float>> automationEvents;
    vst2::AEffect* attached = nullptr;
};
