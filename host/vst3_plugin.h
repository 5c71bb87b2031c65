#pragma once

#include "formats/vst3/vst3_abi.h"
#include "host/plugin.h"
#include "host/shared_library.h"
#include "host/vst3_host_objects.h"

#include <memory>
#include <string>
#include <vector>

// A VST 3 bundle's audio module behind the format-neutral interface: the
// module's entry, its factory, the component with its processor and the
// edit controller (one object or two, connected), in the order hosts use.
class CVst3Plugin : public CPlugin {
public:
    // [ui] Throws CHostError when the bundle has no binary for this system,
    // no factory, no audio module class, or a part refuses to start.
    explicit CVst3Plugin(const std::string& bundle);
    ~CVst3Plugin() override;
    CVst3Plugin(const CVst3Plugin&) = delete;
    CVst3Plugin& operator=(const CVst3Plugin&) = delete;

    const char* format() const override { return "VST 3"; }
    std::string name() override { return className; }
    std::int32_t numOutputs() const override { return outputChannels; }
    std::int32_t numParams() override { return std::int32_t(visible.size()); }
    bool isVornix() override { return className.rfind("Vornix", 0) == 0; }
    void setup(double sampleRate, std::int32_t maxFrames) override;
    void resume() override;
    void suspend() override;
    void process(const std::vector<CMidiFile::TimedEvent>& midi, float** outputs,
                 std::int32_t frames) override;
    std::vector<std::uint8_t> state() override;
    void setState(const std::vector<std::uint8_t>& bytes) override;
    void setParameter(std::int32_t index, double value) override;
    double parameter(std::int32_t index) override;
    std::string parameterName(std::int32_t index) override;
    std::string parameterDisplay(std::int32_t index) override;

    // [ui] What info and validate show.
    const std::string& binaryPath() const { return library->path(); }
    const std::vector<vst3::ParameterInfo>& parameters() const { return allParameters; }
    vst3::IEditController* editController() { return controller; }
    vst3::IAudioProcessor* audioProcessor() { return processor; }
    vst3_host::CComponentHandler& handler() { return componentHandler; }
    std::string vendor() const { return factoryVendor; }
    std::string subCategories() const { return classSubCategories; }

private:
    vst3::ParamID idOf(std::int32_t index) const;
    void mapMidi(const CMidiFile::TimedEvent& e);
    void shutDown();

    CHostTransport ownTransport;
    std::unique_ptr<CSharedLibrary> library;
    bool moduleEntered = false;
    vst3::IPluginFactory* factory = nullptr;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    bool separateController = false;
    vst3::IConnectionPoint* componentPoint = nullptr;
    vst3::IConnectionPoint* controllerPoint = nullptr;
    vst3::IMidiMapping* midiMapping = nullptr;
    vst3_host::CHostApplication hostApplication;
    vst3_host::CComponentHandler componentHandler;
    vst3_host::CParameterChanges pending;
    vst3_host::CEventList inputEvents;
    std::vector<vst3::ParameterInfo> allParameters;
    std::vector<vst3::ParamID> visible;
    std::string className;
    std::string classSubCategories;
    std::string factoryVendor;
    std::int32_t outputChannels = 0;
    bool active = false;
};
