#pragma once

#include "engine/transport_info.h"
#include "formats/vst3/vst3_abi.h"
#include "formats/vst3/vst3_event_list.h"
#include "formats/vst3/vst3_faces.h"
#include "instrument/instrument.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class CVst3View;

// The VST 3 face of the instrument: one object that is the component, its
// audio processor and its edit controller, so the host's parameter and
// state calls and the blocks all reach the same CInstrument.
class CVst3Plugin final : public CVst3ComponentFace,
                          public vst3::IAudioProcessor,
                          public CVst3ControllerFace,
                          public vst3::IMidiMapping,
                          public vst3::IProcessContextRequirements,
                          private CInstrumentHost {
public:
    // Class ids, fixed forever (HACKING.md lists them).
    static constexpr vst3::Uid kProcessorUid = vst3::makeUid(0x5A3C81E4, 0x1F6B4D27, 0x9C08B2D5, 0x4E71A693);
    static constexpr vst3::Uid kControllerUid = vst3::makeUid(0xB7D2064A, 0x8E3F4C19, 0xA56C0F8B, 0x2D9E7154);

    // Parameter ids: the instrument's 52 keep their VST 2 indices; MIDI
    // controllers and program changes come in as hidden ones.
    static constexpr vst3::ParamID kControllerBase = 1000;
    static constexpr std::int32_t kControllers = 128;
    static constexpr vst3::ParamID kProgramChangeId = 1200;
    static constexpr std::int32_t kParameterCount = CInstrument::kParameters + kControllers + 1;
    // Changes inside one block that cut it into parts; later ones apply at
    // the last part's start.
    static constexpr std::int32_t kMaxPoints = 256;
    // A state larger than this is no state of ours.
    static constexpr std::int64_t kMaxStateBytes = std::int64_t(256) << 20;

    // Starts with one reference, the creator's.
    CVst3Plugin();
    CVst3Plugin(const CVst3Plugin&) = delete;
    CVst3Plugin& operator=(const CVst3Plugin&) = delete;

    // FUnknown
    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
    vst3::uint32 VX_VST3_CALL addRef() override;
    vst3::uint32 VX_VST3_CALL release() override;

    // IPluginBase
    vst3::tresult VX_VST3_CALL initialize(vst3::FUnknown* context) override;
    vst3::tresult VX_VST3_CALL terminate() override;

    // IComponent
    vst3::tresult VX_VST3_CALL getControllerClassId(char* classId) override;
    vst3::tresult VX_VST3_CALL setIoMode(vst3::IoMode mode) override;
    vst3::int32 VX_VST3_CALL getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult VX_VST3_CALL getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                          vst3::BusInfo& bus) override;
    vst3::tresult VX_VST3_CALL getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult VX_VST3_CALL activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                           vst3::TBool state) override;
    vst3::tresult VX_VST3_CALL setActive(vst3::TBool state) override;
    // The state is the processor's, the VST 2 chunk's bytes; the
    // controller's own is empty.
    vst3::tresult setProcessorState(vst3::IBStream* state) override;
    vst3::tresult getProcessorState(vst3::IBStream* state) override;
    vst3::tresult setControllerState(vst3::IBStream* state) override;
    vst3::tresult getControllerState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult VX_VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                  vst3::SpeakerArrangement* outputs,
                                                  vst3::int32 numOuts) override;
    vst3::tresult VX_VST3_CALL getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                                 vst3::SpeakerArrangement& arr) override;
    vst3::tresult VX_VST3_CALL canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 VX_VST3_CALL getLatencySamples() override;
    vst3::tresult VX_VST3_CALL setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult VX_VST3_CALL setProcessing(vst3::TBool state) override;
    vst3::tresult VX_VST3_CALL process(vst3::ProcessData& data) override;
    vst3::uint32 VX_VST3_CALL getTailSamples() override;

    // IProcessContextRequirements
    vst3::uint32 VX_VST3_CALL getProcessContextRequirements() override;

    // IEditController
    vst3::tresult VX_VST3_CALL setComponentState(vst3::IBStream* state) override;
    vst3::int32 VX_VST3_CALL getParameterCount() override;
    vst3::tresult VX_VST3_CALL getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult VX_VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                     vst3::String128 string) override;
    vst3::tresult VX_VST3_CALL getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                     vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue VX_VST3_CALL normalizedParamToPlain(vst3::ParamID id,
                                                         vst3::ParamValue valueNormalized) override;
    vst3::ParamValue VX_VST3_CALL plainParamToNormalized(vst3::ParamID id,
                                                         vst3::ParamValue plainValue) override;
    vst3::ParamValue VX_VST3_CALL getParamNormalized(vst3::ParamID id) override;
    vst3::tresult VX_VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VX_VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* VX_VST3_CALL createView(vst3::FIDString name) override;

    // IMidiMapping
    vst3::tresult VX_VST3_CALL getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                           vst3::CtrlNumber midiControllerNumber,
                                                           vst3::ParamID& id) override;

    CInstrument& instrument() { return *vornix; }
    // [ui] The view lets go of its object when the host releases it.
    void viewGone(CVst3View* view);

private:
    // Freed by its last release.
    ~CVst3Plugin();

    // CInstrumentHost
    void parameterChanged(std::int32_t index, float value) override;
    const CTransportInfo* transport() override;
    std::int32_t outputLatency() override;
    bool resizeEditor(int width, int height) override;

    struct CPoint {
        std::int32_t offset;
        std::int32_t index;
        float value;
    };
    // [audio] The host's changes of this block: instrument parameters into
    // points, controllers and program changes into the event list.
    void readParameterChanges(vst3::IParameterChanges* changes, std::int32_t frames);
    void readTransport(const vst3::ProcessContext* context);
    void runParts(float** outputs, std::int32_t frames);
    void ensureInstrument();

    std::atomic<vst3::uint32> references{1};
    std::unique_ptr<CInstrument> vornix;
    vst3::IComponentHandler* handler = nullptr;
    CVst3View* view = nullptr;
    double sampleRate = 44100.0;
    std::int32_t maxBlock = 1024;
    bool active = false;

    // Audio-side state of the block being processed.
    vst3::ProcessData* processing = nullptr;
    CVst3EventList events;
    std::array<CPoint, kMaxPoints> points{};
    std::int32_t pointCount = 0;
    CTransportInfo hostTransport;
    CTransportInfo partTransport;
    bool haveTransport = false;
    std::int32_t partStart = 0;
    // The last values of the hidden parameters, as the host set them.
    std::array<std::atomic<float>, kControllers + 1> hiddenValues{};
};
