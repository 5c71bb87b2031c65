/*
 * Renders a plug-in to a WAV file block by block. The MIDI and state files are read first; then
 * the plug-in is opened and set up, and state, loops and parameters are applied in that order
 * before it resumes. In the loop one frame position drives the MIDI schedule, the block length and
 * the progress lines. Errors leave as CHostError.
 */
#include "host/render_command.h"

#include "host/file_io.h"
#include "host/fx_preset.h"
#include "host/host_error.h"
#include "host/midi_file.h"
#include "host/midi_schedule.h"
#include "host/plugin.h"
#include "host/plugin_instance.h"
#include "host/state_file.h"
#include "host/vornix_loops.h"
#include "host/wav_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr std::size_t kMaxInputFile = 64u << 20;

std::vector<CMidiFile::TimedEvent> loadMidi(const CCommandLine& c) {
    if (c.midiFile.empty()) return {};
    const auto bytes = file_io::readFile(c.midiFile, kMaxInputFile);
    try {
        return CMidiFile::parse(bytes).timedEvents(double(c.sampleRate), c.tempo);
    } catch (const CHostError& e) {
        // The parser sees only bytes, so the path is added to its message here.
        throw CHostError("'" + c.midiFile + "': " + e.what());
    }
}

void saveState(CPluginInstance& plugin, const std::string& path) {
    const vst2::AEffect& e = plugin.effect();
    if (!(e.flags & vst2::effFlagsProgramChunks))
        throw CHostError("the plug-in does not keep its state as chunks; nothing to save");
    CFxPreset preset;
    preset.bank = fxFileIsBank(path);
    preset.fxId = e.uniqueID;
    preset.fxVersion = e.version;
    // The count means programs in a bank but parameters in a single program; the path's kind
    // decides which.
    preset.count = preset.bank ? e.numPrograms : e.numParams;
    preset.currentProgram = std::int32_t(plugin.dispatch(vst2::effGetProgram));
    preset.programName = plugin.text(vst2::effGetProgramName);
    // getChunk takes true for the current program, the reverse of the bank flag.
    preset.chunk = plugin.getChunk(!preset.bank);
    file_io::writeFile(path, preset.encode());
}

// A VST 3 state goes into a bank file as its chunk, under the VST 2
// identity where the instrument has one, so either format loads it.
void saveBank(CPlugin& plugin, const std::string& path) {
    if (!fxFileIsBank(path))
        throw CHostError("a " + std::string(plugin.format()) + " state is saved as a bank (.fxb)");
    CFxPreset preset;
    preset.bank = true;
    // Any other plug-in has no VST 2 identity known here, so its bank carries 0.
    preset.fxId = plugin.isVornix() ? vornix_loops::kUniqueId : 0;
    preset.fxVersion = 1;
    preset.count = 1;
    preset.chunk = plugin.state();
    file_io::writeFile(path, preset.encode());
}

void applyState(CPlugin& plugin, const CFxPreset& preset, const std::string& path) {
    // Formats with a VST 2 instance behind them end here; the bank rule below is for the others.
    if (CPluginInstance* vst2 = plugin.vst2()) return state_file::apply(*vst2, preset, path);
    // A bank's chunk is the instrument's whole state in every format.
    if (!preset.bank)
        throw CHostError("'" + path + "': a " + plugin.format() + " plug-in takes a bank (.fxb)");
    plugin.setState(preset.chunk);
}

} // namespace

int runRender(const CCommandLine& c) {
    // Inputs are read and checked before the plug-in is touched.
    CMidiSchedule schedule(loadMidi(c));
    const std::unique_ptr<CFxPreset> state = state_file::load(c.stateFile);
    const std::uint64_t total = c.renderFrames();

    const std::unique_ptr<CPlugin> plugin = openPlugin(c.plugin);
    plugin->transport().setMode(c.transport);
    plugin->transport().setTempo(c.tempo);
    const int channels = plugin->numOutputs();
    if (channels == 0) throw CHostError("the plug-in has no audio outputs");
    // The header check throws now rather than after a long render.
    wav_encoding::header(c.format, channels, c.sampleRate, total);

    // Setup needs a suspended plug-in, so it and the settings after it come before resume().
    plugin->setup(double(c.sampleRate), c.blockSize);
    if (state) applyState(*plugin, *state, c.stateFile);
    vornix_loops::placeLoops(*plugin, c.loops);
    // Set after the state, which would otherwise replace these values.
    for (const auto& [index, value] : c.parameters) {
        if (index >= plugin->numParams())
            throw CHostError("parameter " + std::to_string(index) + " does not exist (the plug-in has " +
                             std::to_string(plugin->numParams()) + ")");
        plugin->setParameter(index, value);
    }

    CWavFileWriter writer(c.output, c.format, channels, c.sampleRate);
    std::vector<std::vector<float>> buffers(std::size_t(channels),
                                            std::vector<float>(std::size_t(c.blockSize)));
    // The inner braces keep this a variable: with plain parentheses around channels the line would
    // declare a function.
    std::vector<float*> outputs(std::size_t{std::size_t(channels)});
    for (int ch = 0; ch < channels; ++ch) outputs[std::size_t(ch)] = buffers[std::size_t(ch)].data();

    const bool progress = total > std::uint64_t(c.sampleRate) * 10;
    int reported = 0;
    plugin->resume();
    // With a total of 0 the body does not run, so the percentage never divides by zero.
    for (std::uint64_t done = 0; done < total;) {
        // The last block may be short: 1200 frames in blocks of 512 run as 512, 512 and 176.
        const auto frames = std::int32_t(std::min<std::uint64_t>(std::uint64_t(c.blockSize), total - done));
        // Cleared for each block, so a plug-in that leaves a channel unwritten gives silence
        // rather than the previous block again.
        for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
        plugin->process(schedule.blockEvents(std::int64_t(done), frames), outputs.data(), frames);
        writer.write(outputs.data(), std::size_t(frames));
        done += std::uint64_t(frames);
        const int percent = int(done * 100 / total);
        // Prints when a new ten is reached: 19 to 20 prints, 20 to 29 does not, and a jump from 8
        // to 23 prints once.
        if (progress && percent / 10 > reported / 10) {
            reported = percent;
            std::fprintf(stderr, "render: %d%% (%.1f of %.1f s)\n", percent, double(done) / c.sampleRate,
                         double(total) / c.sampleRate);
        }
    }
    plugin->suspend();
    // Taken after the render, so the file holds the state as playing left it, not as it was
    // loaded.
    if (!c.saveStateFile.empty()) {
        if (CPluginInstance* vst2 = plugin->vst2())
            saveState(*vst2, c.saveStateFile);
        else
            saveBank(*plugin, c.saveStateFile);
    }
    writer.finish();
    return 0;
}
