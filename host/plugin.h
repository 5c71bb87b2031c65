#pragma once

#include "host/host_transport.h"
#include "host/midi_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPluginInstance;

// One instance of a plug-in of any format, driven the way hosts do: set up,
// resume, blocks of processing, suspend; the state as the plug-in's bytes.
// The transport it reports is the host's simulated song position.
class CPlugin {
public:
    virtual ~CPlugin() = default;

    // [any] "VST 2" or "VST 3"; the plug-in's own name.
    virtual const char* format() const = 0;
    virtual std::string name() = 0;
    virtual std::int32_t numOutputs() const = 0;
    virtual std::int32_t numParams() = 0;
    // [any] Whether this is the Vornix instrument (its state layout is known).
    virtual bool isVornix() = 0;

    // [ui] While suspended.
    virtual void setup(double sampleRate, std::int32_t maxFrames) = 0;
    virtual void resume() = 0;
    virtual void suspend() = 0;

    // [audio] MIDI messages of the block (frames relative to its start, in
    // order), then the block: outputs holds numOutputs() channels of at least
    // frames samples. The transport moves on after it.
    virtual void process(const std::vector<CMidiFile::TimedEvent>& midi, float** outputs,
                         std::int32_t frames) = 0;

    // [ui] The whole state: the VST 2 bank chunk or the VST 3 component
    // state (for Vornix the same bytes).
    virtual std::vector<std::uint8_t> state() = 0;
    virtual void setState(const std::vector<std::uint8_t>& bytes) = 0;

    // [ui] Parameters by index, values 0..1.
    virtual void setParameter(std::int32_t index, double value) = 0;
    virtual double parameter(std::int32_t index) = 0;
    virtual std::string parameterName(std::int32_t index) = 0;
    virtual std::string parameterDisplay(std::int32_t index) = 0;

    // [ui] The VST 2 instance behind, for what only VST 2 has (.fxb/.fxp
    // files); null for other formats.
    virtual CPluginInstance* vst2() { return nullptr; }

    CHostTransport& transport() { return *hostTransport; }

protected:
    CHostTransport* hostTransport = nullptr;
};

// [any] Whether the path names a VST 3 bundle (or a single-file .vst3).
bool isVst3Path(const std::string& path);
// [ui] Opens the plug-in at path: a VST 3 bundle, else a VST 2 library.
// Throws CHostError with the reason.
std::unique_ptr<CPlugin> openPlugin(const std::string& path);
