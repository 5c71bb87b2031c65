#pragma once

// The objects panel controls send to and modules report from, named for the
// wiring table; CEngine::moduleListener resolves them.
enum class ModuleId {
    kNone,
    kEngine,
    kSlotBank,
    kSynthLeft,
    kSynthRight,
    kEnvFilterLeft,
    kEnvFilterRight,
    kLfoFilter,
    kPostFilterLeft,
    kPostFilterRight,
    kPostFilterCurve,
    kDistortionLeft,
    kDistortionRight,
    kFlangerLeft,
    kFlangerRight,
    kPingPongDelay,
    kWaveshaper,
    kSequencer,
    kMasterVolumeLink,
    kOptionsDialog,
    kBeatLampDriver,
};
