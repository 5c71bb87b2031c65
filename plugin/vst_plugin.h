/*
 * Connects a VST2 host to the engine the plug-in owns. Calls from the host arrive through the
 * AudioEffectX overrides; the CHostLink overrides carry requests the other way, such as
 * automation, time and window size. The audio calls and runBlock share this object's state, and
 * the bypass and accept flags are atomic so that different threads can use them without a lock.
 * createInstance makes the object and returns it in the form a VST2 host expects.
 */
#pragma once

#include "engine/block_context.h"
#include "engine/host_link.h"
#include "platform/vst2/audio_effect.h"
#include "plugin/midi_input.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CEngine;
class CVstEditor;

// The plug-in object the host talks to; it owns the engine and forwards.
class CVstPlugin : public vst2::AudioEffectX, public CHostLink {
public:
    static constexpr std::int32_t kPrograms = 1;
    // Valid indices run from 0 to 51. Hosts store automation by index, so the order must stay
    // stable.
    static constexpr std::int32_t kParameters = 52;
    // Hosts use this id to match saved sessions to the plug-in, so changing it orphans them.
    static constexpr std::int32_t kUniqueId = vst2::fourCC('V', 'n', 'x', 'q');

    // The entry point's work: null for a host that answers version 0 or
    // when the object cannot be made.
    static vst2::AEffect* createInstance(vst2::HostCallback host);

    explicit CVstPlugin(vst2::HostCallback host);
    // Must be defined where CEngine is a complete type, because destroying the unique_ptr member
    // needs it.
    ~CVstPlugin() override;

    void setProgram(std::int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void setSampleRate(float rate) override;
    void setBlockSize(std::int32_t size) override;
    void suspend() override;
    void resume() override;
    bool setBypass(bool on) override;
    std::int32_t processEvents(vst2::VstEvents* events) override;
    void process(float** inputs, float** outputs, std::int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override;

    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void getParameterName(std::int32_t index, char* text) override;
    std::int32_t getChunk(void** data, bool isPreset) override;
    std::int32_t setChunk(void* data, std::int32_t byteSize, bool isPreset) override;

    bool getOutputProperties(std::int32_t index, vst2::VstPinProperties* props) override;
    bool getInputProperties(std::int32_t index, vst2::VstPinProperties* props) override;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override;
    bool copyProgram(std::int32_t destination) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    std::int32_t getVendorVersion() override;
    std::int32_t canDo(const char* text) override;

    // CHostLink
    bool acceptParameters() const override { return accept.load(); }
    void setAcceptParameters(bool on) override { accept.store(on); }
    void setParameterAutomated(std::int32_t index, float value) override;
    const vst2::VstTimeInfo* timeInfo(std::int32_t filter) override;
    std::int32_t outputLatency() override;
    bool sizeWindow(std::int32_t width, std::int32_t height) override;

    CEngine& getEngine() { return *engine; }
    bool bypassed() const { return bypass.load(); }

private:
    // In VST2, process adds to the output buffers while processReplacing overwrites them; the flag
    // says which applies.
    void runBlock(float** outputs, std::int32_t frames, bool replacing);

    CVstEditor* vstEditor = nullptr;
    std::unique_ptr<CEngine> engine;
    CBlockContext blockContext;
    CMidiInput midiInput;
    std::vector<std::uint8_t> chunkBuffer;
    std::string programName;
    std::atomic<bool> bypass{false};
    std::atomic<bool> accept{true};
};
