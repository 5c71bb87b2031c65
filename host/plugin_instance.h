#pragma once

#include "formats/vst2/abi.h"
#include "host/host_callback.h"
#include "host/plugin_library.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One plug-in instance, driven in the order hosts use: entry, effOpen, rate
// and block size, effMainsChanged(1), processing, effMainsChanged(0),
// effClose (in the destructor).
class CPluginInstance {
public:
    // [ui] Creates and opens an instance; throws CHostError when the entry
    // point gives no record or one with a wrong magic.
    CPluginInstance(const CPluginLibrary& library, CHostState& state);
    CPluginInstance(vst2::EntryProc entry, CHostState& state);
    ~CPluginInstance();
    CPluginInstance(const CPluginInstance&) = delete;
    CPluginInstance& operator=(const CPluginInstance&) = delete;

    // [ui] Suspends first when needed; the host state follows.
    void setSampleRate(double rate);
    void setBlockSize(std::int32_t frames);
    void resume();
    void suspend();
    bool resumed() const { return active; }

    // [audio] outputs holds numOutputs() channels of at least frames samples.
    void processReplacing(float** outputs, std::int32_t frames);
    void processAccumulating(float** outputs, std::int32_t frames);
    // [audio] Sent before the block's process call; null sends nothing.
    vst2::iptr sendEvents(vst2::VstEvents* events);

    // [ui] State as the opaque blob: bank (program false) or current program.
    std::vector<std::uint8_t> getChunk(bool program);
    void setChunk(const std::vector<std::uint8_t>& data, bool program);

    // [any]
    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index);
    std::string parameterName(std::int32_t index);
    std::string parameterLabel(std::int32_t index);
    std::string parameterDisplay(std::int32_t index);

    // [ui] Dispatcher helpers for the queries.
    vst2::iptr dispatch(std::int32_t opcode, std::int32_t index = 0, vst2::iptr value = 0,
                        void* ptr = nullptr, float opt = 0.0f);
    // Calls an opcode that writes a string into a 256-byte zeroed buffer.
    std::string text(std::int32_t opcode, std::int32_t index = 0, vst2::iptr* result = nullptr);
    std::int32_t canDo(const char* feature);
    // [ui] The editor's size from effEditGetRect; throws CHostError when the
    // plug-in has no editor or gives no size from 1 to 4096 on each side.
    std::pair<int, int> editorSize();
    // [ui] The host's display scale through the content-scale call of
    // effVendorSpecific; true when the plug-in took it.
    bool setContentScale(float factor);

    vst2::AEffect& effect() { return *record; }
    const vst2::AEffect& effect() const { return *record; }
    std::int32_t numOutputs() const { return record->numOutputs; }
    std::int32_t numInputs() const { return record->numInputs; }
    std::int32_t numParams() const { return record->numParams; }
    CHostState& host() { return state; }

private:
    float** inputPointers(std::int32_t frames);

    CHostState& state;
    vst2::AEffect* record = nullptr;
    bool active = false;
    std::vector<std::vector<float>> inputs;
    std::vector<float*> inputList;
};

// The four characters of a unique identifier, with unprintable ones as '.'.
std::string fourCharacters(std::int32_t id);
