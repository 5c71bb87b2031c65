/*
 * Declares the adapter that owns what one loaded VST 2 plug-in needs: library, host state,
 * instance and event builder. Calls pass through to the instance, with parameter values as double
 * on the outside and float on the inside. vst2() and host() give access to members of the adapter,
 * so what they return must not outlive it.
 */
#pragma once

#include "host/host_callback.h"
#include "host/plugin.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/vst_events.h"

#include <vector>

// A VST 2 library's instance behind the format-neutral interface.
class CVst2Plugin : public CPlugin {
public:
    // [ui] Throws CHostError when the library has no usable entry point.
    explicit CVst2Plugin(const std::string& path);

    const char* format() const override { return "VST 2"; }
    std::string name() override;
    std::int32_t numOutputs() const override { return instance.numOutputs(); }
    std::int32_t numParams() override { return instance.numParams(); }
    bool isVornix() override;
    void setup(double sampleRate, std::int32_t maxFrames) override;
    void resume() override { instance.resume(); }
    void suspend() override { instance.suspend(); }
    void process(const std::vector<CMidiFile::TimedEvent>& midi, float** outputs,
                 std::int32_t frames) override;
    std::vector<std::uint8_t> state() override;
    void setState(const std::vector<std::uint8_t>& bytes) override;
    void setParameter(std::int32_t index, double value) override {
        // The value narrows to single precision here, so 0.1 reaches the instance as about
        // 0.100000001.
        instance.setParameter(index, float(value));
    }
    double parameter(std::int32_t index) override { return instance.getParameter(index); }
    std::string parameterName(std::int32_t index) override { return instance.parameterName(index); }
    std::string parameterDisplay(std::int32_t index) override { return instance.parameterDisplay(index); }
    CPluginInstance* vst2() override { return &instance; }
    CHostState& host() { return hostState; }

private:
    // The order matters: members are built from the top and destroyed from the bottom. The
    // instance takes the library and the host state in its constructor, so both must stand before
    // it, and both outlive it.
    CPluginLibrary library;
    CHostState hostState;
    CPluginInstance instance;
    CVstEvents events;
};
