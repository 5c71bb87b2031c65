// The objects the wiring table names. A name whose object does not exist
// yet resolves to nullptr, so its controls are simply not linked.
#include "engine/engine.h"

// Resolves a ModuleId to the engine member behind it, in two views: moduleListener gives the
// object that receives input, moduleLinks the link set of the object that reports. Both hand out
// pointers to members, so they last no longer than the engine and must not be deleted.
CListener* CEngine::moduleListener(ModuleId id) {
    switch (id) {
    case ModuleId::kEngine:
        return this;
    case ModuleId::kSlotBank:
        return &loops.bank;
    case ModuleId::kSynthLeft:
        return &modules.synthLeft;
    case ModuleId::kSynthRight:
        return &modules.synthRight;
    case ModuleId::kEnvFilterLeft:
        return &modules.envFilterLeft;
    case ModuleId::kEnvFilterRight:
        return &modules.envFilterRight;
    case ModuleId::kLfoFilter:
        return &modules.lfoFilter;
    case ModuleId::kPostFilterLeft:
        return &modules.postFilterLeft;
    case ModuleId::kPostFilterRight:
        return &modules.postFilterRight;
    case ModuleId::kPostFilterCurve:
        return &modules.postFilterCurve;
    case ModuleId::kDistortionLeft:
        return &modules.distortionLeft;
    case ModuleId::kDistortionRight:
        return &modules.distortionRight;
    case ModuleId::kFlangerLeft:
        return &modules.flangerLeft;
    case ModuleId::kFlangerRight:
        return &modules.flangerRight;
    case ModuleId::kPingPongDelay:
        return &modules.pingPongDelay;
    case ModuleId::kWaveshaper:
        return &modules.waveshaper;
    case ModuleId::kSequencer:
        return &sequencer;
    case ModuleId::kMasterVolumeLink:
        return &controls.masterVolumeLink;
    case ModuleId::kBeatLampDriver:
        return &loops.beatLamps;
    case ModuleId::kOptionsDialog:
        return &optionsDialog;
    // Named explicitly, with no default label, so that a compiler that warns about unhandled
    // enumerators can point out a new id lacking a case. kNone then falls to the nullptr below.
    case ModuleId::kNone:
        break;
    }
    return nullptr;
}

// An id may have a listener and still give nullptr here, so callers have to check. kSynthRight
// gives the same object in both functions, while kSynthLeft gives one just as a listener.
CLinkSet* CEngine::moduleLinks(ModuleId id) {
    switch (id) {
    case ModuleId::kSynthRight:
        return &modules.synthRight;
    case ModuleId::kEnvFilterRight:
        return &modules.envFilterRight;
    case ModuleId::kLfoFilter:
        return &modules.lfoFilter;
    case ModuleId::kPostFilterRight:
        return &modules.postFilterRight;
    case ModuleId::kDistortionRight:
        return &modules.distortionRight;
    case ModuleId::kFlangerRight:
        return &modules.flangerRight;
    case ModuleId::kPingPongDelay:
        return &modules.pingPongDelay;
    case ModuleId::kSequencer:
        return &sequencer;
    case ModuleId::kBeatLampDriver:
        return &loops.beatLamps;
    // Ids without a twin end here too, such as kEngine, kSlotBank, kWaveshaper and kOptionsDialog;
    // a new id that reports through links needs its own case above.
    default:
        // The left twins' links belong to their right twins.
        return nullptr;
    }
}
