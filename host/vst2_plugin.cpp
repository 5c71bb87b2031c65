/*
 * Runs a VST 2 instance behind the format-neutral calls, mostly by forwarding to it. The host
 * state given to the instance at construction also holds the transport, so host and plug-in share
 * one playing position. A block goes in a fixed order: MIDI, audio, then the transport. State
 * travels as chunks, and both directions test the effect's flag first.
 */
#include "host/vst2_plugin.h"

#include "host/host_error.h"
#include "host/vornix_loops.h"

CVst2Plugin::CVst2Plugin(const std::string& path) : library(path), instance(library, hostState) {
    hostTransport = &hostState.transport();
}

std::string CVst2Plugin::name() {
    return instance.text(vst2::effGetEffectName);
}

bool CVst2Plugin::isVornix() {
    return instance.effect().uniqueID == vornix_loops::kUniqueId;
}

void CVst2Plugin::setup(double sampleRate, std::int32_t maxFrames) {
    instance.setSampleRate(sampleRate);
    instance.setBlockSize(maxFrames);
}

void CVst2Plugin::process(const std::vector<CMidiFile::TimedEvent>& midi, float** outputs,
                          std::int32_t frames) {
    instance.sendEvents(events.build(midi));
    instance.processReplacing(outputs, frames);
    // Advanced after rendering, so that during the call the transport still stands at this block's
    // first frame.
    hostState.transport().advance(frames);
}

std::vector<std::uint8_t> CVst2Plugin::state() {
    if (!(instance.effect().flags & vst2::effFlagsProgramChunks))
        throw CHostError("the plug-in does not keep its state as chunks");
    return instance.getChunk(false);
}

void CVst2Plugin::setState(const std::vector<std::uint8_t>& bytes) {
    if (!(instance.effect().flags & vst2::effFlagsProgramChunks))
        throw CHostError("the plug-in does not keep its state as chunks");
    instance.setChunk(bytes, false);
}
