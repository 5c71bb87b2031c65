#pragma once

#include "base/audio_handshake.h"
#include "base/engine_values.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CDialogHost;
class CLoopPathMap;

// The engine's values a loop slot reads: sample rate, state-operation flag,
// output latency, the loader's handshake and the sync mode. Any pointer may
// be null (a slot on its own, in tests): defaults are used then.
struct CSlotContext {
    CEngineValues* values = nullptr;
    CAudioHandshake* handshake = nullptr;
    const std::atomic<bool>* syncToHost = nullptr;
    // The "Preview" option of "Wav Options"; read by the bank on the UI thread.
    const bool* previewBeforeLoading = nullptr;
    // Folders loops were loaded from on this machine, most recent first, and
    // the report of each folder a loop is loaded from (the settings file keeps
    // them). A restored loop whose file is gone is looked for there. Either
    // may be empty.
    std::function<std::vector<std::string>()> recentLoopFolders;
    std::function<void(const std::string&)> loopFolderUsed;
    // The engine's dialog host, set while an editor draws the dialogs itself:
    // the load dialog then answers later and message boxes appear there.
    CDialogHost* const* dialogHost = nullptr;
    // The format's own way of keeping loop paths in the state, if it has one.
    const CLoopPathMap* const* pathMap = nullptr;
};

// Where a slot reports: its waveform display, the master-section displays,
// the tempo and beat sinks, the info panel line and host parameter 49.
struct CSlotSinks {
    CListener* display = nullptr;
    CListener* repeatsDisplay = nullptr;
    CListener* tempoSink = nullptr;
    CListener* beatsSink = nullptr;
    CListener* offsetDisplay = nullptr;
    std::function<void(const std::string&)> infoText;
    // Receives syncOffset / 64 whenever the offset is changed through the slot.
    CLink syncOffsetParameter;
};
