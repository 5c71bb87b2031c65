/*
 * Routes the plug-in's callback, which carries no pointer of the host's own, to the state object
 * of the instance that made the call. beginCreation makes a state the fallback for calls whose
 * effect is null or not registered yet, attach enters the effect record in the registry, and
 * endCreation withdraws the fallback. callback finds the state under registryGuard, and answer
 * then runs with that lock released.
 */
#include "host/host_callback.h"

#include <algorithm>
#include <cstring>

namespace {

// Effect records and the states they belong to; callbacks may come from any
// thread of the plug-in.
std::mutex registryGuard;
// Neither side of a pair is owned here. The destructor of a state removes its entry, so a lookup
// does not find a destroyed state.
std::vector<std::pair<vst2::AEffect*, CHostState*>> registry;
// There is room for one state at a time: a second beginCreation replaces the first.
CHostState* creating = nullptr;

constexpr const char* kSupported[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "sizeWindow"};
constexpr const char* kUnsupported[] = {"receiveVstEvents",
                                        "receiveVstMidiEvent",
                                        "receiveVstTimeInfo",
                                        "sendVstMidiEventFlagIsRealtime",
                                        "reportConnectionChanges",
                                        "acceptIOChanges",
                                        "offline",
                                        "openFileSelector",
                                        "closeFileSelector",
                                        "startStopProcess",
                                        "supplyIdle",
                                        "supportShell",
                                        "shellCategory"};

// Registered effects are matched first, so an instance that is already attached keeps reaching its
// own state while another one is being created. The result is null when nothing matches and no
// creation is under way.
CHostState* stateFor(vst2::AEffect* effect) {
    std::lock_guard lock(registryGuard);
    if (effect) {
        for (auto& [e, s] : registry)
            if (e == effect) return s;
    }
    return creating;
}

} // namespace

CHostState::~CHostState() {
    // detach takes registryGuard itself, and the mutex is not recursive, so this call must come
    // before the lock below.
    detach();
    std::lock_guard lock(registryGuard);
    if (creating == this) creating = nullptr;
}

vst2::iptr VX_VST_CALL CHostState::callback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                            vst2::iptr value, void* ptr, float opt) {
    if (CHostState* state = stateFor(effect)) return state->answer(opcode, index, value, ptr, opt);
    return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0;
}

void CHostState::beginCreation() {
    std::lock_guard lock(registryGuard);
    creating = this;
}

void CHostState::endCreation() {
    std::lock_guard lock(registryGuard);
    // The check keeps a late call from withdrawing a state that has begun its creation since.
    if (creating == this) creating = nullptr;
}

void CHostState::attach(vst2::AEffect* effect) {
    // Dropping the old binding first leaves a state with at most one registry entry. It also has
    // to happen before the lock, which detach takes as well.
    detach();
    std::lock_guard lock(registryGuard);
    registry.emplace_back(effect, this);
    attached = effect;
}

void CHostState::detach() {
    std::lock_guard lock(registryGuard);
    if (!attached) return;
    std::erase_if(registry, [this](const auto& entry) { return entry.second == this; });
    attached = nullptr;
}

void CHostState::setSampleRate(double rate) {
    sampleRate = rate;
    // The rate is held twice: answer reports the local copy, while the transport needs its own to
    // turn samples into time.
    hostTransport.setSampleRate(rate);
}

// Returns a copy taken under the lock, so the caller can walk it while the plug-in goes on adding
// events.
std::vector<std::pair<std::int32_t, float>> CHostState::automation() const {
    std::lock_guard lock(automationGuard);
    return automationEvents;
}

void CHostState::clearAutomation() {
    std::lock_guard lock(automationGuard);
    automationEvents.clear();
}

std::int32_t CHostState::canDo(const char* feature) {
    if (!feature) return 0;
    for (const char* s : kSupported)
        if (std::strcmp(s, feature) == 0) return 1;
    for (const char* s : kUnsupported)
        if (std::strcmp(s, feature) == 0) return -1;
    return 0;
}

vst2::iptr CHostState::answer(std::int32_t opcode, std::int32_t index, vst2::iptr value, void* ptr,
                              float opt) {
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kVstVersion;
    case vst2::audioMasterAutomate: {
        std::lock_guard lock(automationGuard);
        // Bounded, so a plug-in that automates without end cannot exhaust memory.
        if (automationEvents.size() < 1000000) automationEvents.emplace_back(index, opt);
        return 0;
    }
    case vst2::audioMasterWantMidi:
        ++wantMidi;
        return 0;
    case vst2::audioMasterGetTime: {
        // The plug-in receives a pointer into hostTransport, so the next request overwrites the
        // record. In mode none the null pointer becomes the answer 0.
        const vst2::VstTimeInfo* info = hostTransport.timeInfo(std::int32_t(value));
        return reinterpret_cast<vst2::iptr>(info);
    }
    case vst2::audioMasterGetOutputLatency:
        return outputLatency;
    case vst2::audioMasterSizeWindow:
        // The size is only recorded for windowSize; the 1 tells the plug-in that the request was
        // accepted.
        windowWidth = index;
        windowHeight = std::int32_t(value);
        return 1;
    case vst2::audioMasterGetSampleRate:
        // The integer result drops any fraction of the rate.
        return vst2::iptr(sampleRate);
    case vst2::audioMasterGetBlockSize:
        return blockSize;
    case vst2::audioMasterCanDo:
        return canDo(static_cast<const char*>(ptr));
    default:
        return 0;
    }
}
