#pragma once

#include "formats/vst2/abi.h"

#include <cstdint>
#include <vector>

// A small in-process plug-in whose faults a test switches on, to see the
// host notice them.
struct FakePluginConfig {
    bool returnNull = false;
    std::int32_t magic = vst2::kEffectMagic;
    bool nanAtFrame100 = false;
    bool denormalOutput = false;
    bool bypassLeavesGarbage = false;
    bool processReplaces = false;   // the accumulating call overwrites
    bool forgetsState = false;      // setChunk is ignored
    bool automateInProcess = false; // reports parameter 3 = 0.75 each block
    float level = 0.125f;           // output while a note is held
};

struct FakePlugin {
    // Set before an instance is created; read by every instance.
    static FakePluginConfig config;
    // Opcodes and process calls of all instances, in call order (process
    // calls are logged as -1 replacing, -2 accumulating).
    static std::vector<std::int32_t> log;
    // What the host answered audioMasterVersion with a null effect.
    static vst2::iptr versionAnswer;
    static void reset();

    static vst2::AEffect* VX_VST_CALL entry(vst2::HostCallback host);
};
