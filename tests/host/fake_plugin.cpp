/*
 * Plays the part of a VST 2 plugin inside the test process. entry hands the host an AEffect whose
 * callbacks find their Instance through the object pointer, render a constant level while a note
 * is on, and log the calls. config switches on faults such as NaN samples, untouched buffers or a
 * wrong magic. config, log and versionAnswer are shared by all instances, so a test calls reset
 * first, then sets config, then lets the host call entry.
 */
#include "tests/host/fake_plugin.h"

#include <cmath>
#include <cstring>
#include <string>

FakePluginConfig FakePlugin::config;
std::vector<std::int32_t> FakePlugin::log;
vst2::iptr FakePlugin::versionAnswer = 0;

namespace {

// The AEffect the host holds is a member, and its object field points back to the whole. An
// Instance must therefore stay at its address once entry has returned.
struct Instance {
    vst2::AEffect effect{};
    vst2::HostCallback host = nullptr;
    float params[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    bool bypass = false;
    bool noteOn = false;
    std::vector<std::uint8_t> state{1, 2, 3, 4, 5};
    // Owns the bytes whose address effGetChunk gives out; they stay valid until the next
    // effGetChunk or effClose.
    std::vector<std::uint8_t> handedOut;
    // Counts on across calls, but not over bypassed ones: with blocks of 64, frame 100 is i = 36
    // of the second block.
    std::int64_t frame = 0;
};

Instance& self(vst2::AEffect* e) {
    return *static_cast<Instance*>(e->object);
}

void render(vst2::AEffect* e, float** outputs, std::int32_t frames, bool accumulate) {
    Instance& in = self(e);
    // Calls back into the host in the middle of its own process call. params[3] itself stays as it
    // was.
    if (FakePlugin::config.automateInProcess) in.host(e, vst2::audioMasterAutomate, 3, 0, nullptr, 0.75f);
    if (!accumulate && in.bypass) {
        if (FakePlugin::config.bypassLeavesGarbage) return;
        for (int c = 0; c < 2; ++c) std::memset(outputs[c], 0, sizeof(float) * std::size_t(frames));
        return;
    }
    for (std::int32_t i = 0; i < frames; ++i, ++in.frame) {
        float v = in.noteOn ? FakePlugin::config.level * in.params[0] : 0.0f;
        if (FakePlugin::config.nanAtFrame100 && in.frame == 100) v = NAN;
        // Wins over both the note and the NaN. 1e-40 is below the smallest normal float, about
        // 1.2e-38.
        if (FakePlugin::config.denormalOutput) v = 1e-40f;
        for (int c = 0; c < 2; ++c) {
            if (accumulate && !FakePlugin::config.processReplaces)
                outputs[c][i] += v;
            else
                outputs[c][i] = v;
        }
    }
}

void VX_VST_CALL processReplacing(vst2::AEffect* e, float**, float** outputs, std::int32_t frames) {
    // Opcodes are not negative, so -1 and -2 mark the two process calls in the same log and show
    // their order among the opcodes.
    FakePlugin::log.push_back(-1);
    render(e, outputs, frames, false);
}

void VX_VST_CALL processAccumulating(vst2::AEffect* e, float**, float** outputs, std::int32_t frames) {
    FakePlugin::log.push_back(-2);
    render(e, outputs, frames, true);
}

void VX_VST_CALL setParameter(vst2::AEffect* e, std::int32_t index, float value) {
    if (index >= 0 && index < 4) self(e).params[index] = value;
}

float VX_VST_CALL getParameter(vst2::AEffect* e, std::int32_t index) {
    return index >= 0 && index < 4 ? self(e).params[index] : 0.0f;
}

bool bufferIsZeroed(const void* ptr) {
    const auto* p = static_cast<const unsigned char*>(ptr);
    for (int i = 0; i < 256; ++i)
        if (p[i]) return false;
    return true;
}

vst2::iptr VX_VST_CALL dispatcher(vst2::AEffect* e, std::int32_t opcode, std::int32_t index, vst2::iptr value,
                                  void* ptr, float) {
    FakePlugin::log.push_back(opcode);
    Instance& in = self(e);
    switch (opcode) {
    case vst2::effClose:
        // Frees the AEffect as well, so neither e nor in may be used afterwards.
        delete &in;
        return 0;
    case vst2::effGetEffectName:
        // A long name that fits only the host's generous buffer.
        if (!bufferIsZeroed(ptr)) return 0;
        // Writes no terminator; the zeroes checked above end the string.
        std::memset(ptr, 'n', 200);
        return 1;
    case vst2::effGetParamName:
        std::snprintf(static_cast<char*>(ptr), 256, "Param %d", int(index));
        return 0;
    case vst2::effProcessEvents: {
        const auto* list = static_cast<const vst2::VstEvents*>(ptr);
        for (std::int32_t i = 0; i < list->numEvents; ++i) {
            const auto* m = reinterpret_cast<const vst2::VstMidiEvent*>(list->events[i]);
            if (m->type != vst2::kVstMidiType) continue;
            // The mask drops the channel, so 0x93 counts as 0x90. A note-on with velocity 0 is a
            // note-off in MIDI. There is one flag and no count, so any note-off silences all held
            // notes.
            const auto status = static_cast<unsigned char>(m->midiData[0]) & 0xF0;
            if (status == 0x90 && m->midiData[2] != 0)
                in.noteOn = true;
            else if (status == 0x80 || status == 0x90)
                in.noteOn = false;
        }
        return 1;
    }
    case vst2::effSetBypass:
        in.bypass = value != 0;
        return 1;
    case vst2::effGetChunk: {
        // The state bytes, the parameters, and a mark for the program form.
        in.handedOut = in.state;
        const auto* p = reinterpret_cast<const std::uint8_t*>(in.params);
        in.handedOut.insert(in.handedOut.end(), p, p + sizeof in.params);
        if (index != 0) in.handedOut.push_back(0xEE);
        *static_cast<void**>(ptr) = in.handedOut.data();
        return vst2::iptr(in.handedOut.size());
    }
    case vst2::effSetChunk: {
        if (FakePlugin::config.forgetsState) return 0;
        const auto* bytes = static_cast<const std::uint8_t*>(ptr);
        std::vector<std::uint8_t> all(bytes, bytes + value);
        // Undoes effGetChunk from the back: 22 bytes lose the mark, the last 16 become the
        // parameters and the first 5 the state. Data too short for the parameters changes nothing.
        if (index != 0 && !all.empty()) all.pop_back();
        if (all.size() < sizeof in.params) return 0;
        std::memcpy(in.params, all.data() + all.size() - sizeof in.params, sizeof in.params);
        all.resize(all.size() - sizeof in.params);
        in.state = all;
        return 0;
    }
    case vst2::effMainsChanged:
        if (value) in.host(e, vst2::audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        return 0;
    default:
        return 0;
    }
}

} // namespace

void FakePlugin::reset() {
    config = FakePluginConfig{};
    log.clear();
    versionAnswer = 0;
}

vst2::AEffect* VX_VST_CALL FakePlugin::entry(vst2::HostCallback host) {
    // No effect exists yet, so the host has to answer with a null one. The answer is kept even if
    // entry then returns null.
    versionAnswer = host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f);
    if (config.returnNull) return nullptr;
    // A host must not call a record with a wrong magic, so it is never
    // closed: that one lives here instead of on the heap.
    static Instance refused;
    auto* in = config.magic == vst2::kEffectMagic ? new Instance : &(refused = Instance{});
    in->host = host;
    vst2::AEffect& e = in->effect;
    e.magic = config.magic;
    e.dispatcher = dispatcher;
    e.process = processAccumulating;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 1;
    // Has to agree with the size of params, as the 2 outputs do with the channel loops in render.
    e.numParams = 4;
    e.numOutputs = 2;
    e.flags = vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks | vst2::effFlagsIsSynth;
    e.uniqueID = vst2::fourCC('F', 'a', 'k', 'e');
    e.version = 1;
    e.ioRatio = 1.0f;
    e.object = in;
    return &e;
}
