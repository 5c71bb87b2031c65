#pragma once

#include "formats/vst2/audio_effect.h"
#include "formats/vst2/vst_event_list.h"
#include "instrument/instrument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEngine;
class CVstEditor;

// The VST 2 face of the instrument: the host's opcodes translated to it.
class CVstPlugin : public vst2::AudioEffectX, private CInstrumentHost {
public:
    static constexpr std::int32_t kPrograms = 1;
    static constexpr std::int32_t kParameters = CInstrument::kParameters;
    static constexpr std::int32_t kUniqueId = vst2::fourCC('V', 'n', 'x', 'q');

    // The entry point's work: null for a host that answers version 0 or
    // when the object cannot be made.
    static vst2::AEffect* createInstance(vst2::HostCallback host);

    explicit CVstPlugin(vst2::HostCallback host);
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
    // The content-scale call many hosts send: index 'PreS', value 'AeCs'
    // and the host's scale factor in opt.
    vst2::iptr vendorSpecific(std::int32_t index, vst2::iptr value, void* ptr, float opt) override;

    CInstrument& instrument() { return *vornix; }
    CEngine& getEngine() { return vornix->engine(); }
    bool bypassed() const { return vornix->bypassed(); }

private:
    // CInstrumentHost
    void parameterChanged(std::int32_t index, float value) override;
    const CTransportInfo* transport() override;
    std::int32_t outputLatency() override;
    bool resizeEditor(int width, int height) override;

    // The host's list of the next block, if it sent one.
    const CEventList* takeEvents();

    std::unique_ptr<CInstrument> vornix;
    std::unique_ptr<CVstEditor> vstEditor;
    CVstEventList events;
    bool eventsPending = false;
    CTransportInfo hostTransport;
    std::vector<std::uint8_t> chunkBuffer;
    std::string programName;
};
