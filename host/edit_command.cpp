#include "host/edit_command.h"

#include "host/audio_output.h"
#include "host/edit_window.h"
#include "host/host_callback.h"
#include "host/host_error.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/png_file.h"
#include "host/state_file.h"
#include "host/vornix_loops.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr std::int32_t kBlock = 512;
// Clicks wait for the end of the first opening's splash (2 s).
constexpr double kFirstClickSeconds = 2.5;
constexpr double kClickSpacingSeconds = 0.5;
} // namespace

int runEdit(const CCommandLine& c) {
    const std::unique_ptr<CFxPreset> state = state_file::load(c.stateFile);
    CPluginLibrary library(c.plugin);
    CHostState host;
    host.transport().setMode(c.transport);
    host.transport().setTempo(c.tempo);
    CPluginInstance plugin(library, host);
    const auto [width, height] = plugin.editorSize();
    plugin.setSampleRate(double(kRate));
    plugin.setBlockSize(kBlock);
    if (state) state_file::apply(plugin, *state, c.stateFile);
    vornix_loops::placeLoops(plugin, c.loops);

    std::string why;
    std::unique_ptr<CEditWindow> window = CEditWindow::create(width, height, "vornix-host edit", why);
    if (!window) throw CHostError(why);

    plugin.resume();
    if (plugin.dispatch(vst2::effEditOpen, 0, 0, window->handle()) == 0) {
        plugin.suspend();
        throw CHostError("the plug-in's editor did not open in the window");
    }
    std::uint64_t blocks = 0;
    {
        const std::unique_ptr<CAudioOutput> audio = CAudioOutput::openDefault(
            kRate, kBlock, plugin.numOutputs(), [&](float** outputs, std::int32_t frames) {
                plugin.processReplacing(outputs, frames);
                host.transport().advance(frames);
            });
        std::fprintf(stderr,
                     "edit: audio plays through %s (%d Hz, %d-frame blocks); close the window to end\n",
                     audio->description().c_str(), kRate, int(kBlock));
        const auto start = std::chrono::steady_clock::now();
        std::pair<std::int32_t, std::int32_t> size = host.windowSize();
        std::size_t clicked = 0;
        while (window->pump()) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (clicked < c.inputs.size() &&
                elapsed >= kFirstClickSeconds + kClickSpacingSeconds * double(clicked)) {
                const CCommandLine::Input& in = c.inputs[clicked++];
                if (!window->click(in.x, in.y)) throw CHostError("this host window cannot be clicked into");
            }
            plugin.dispatch(vst2::effEditIdle);
            if (host.windowSize() != size) {
                size = host.windowSize();
                if (size.first > 0 && size.second > 0) window->resize(size.first, size.second);
            }
            if (c.seconds &&
                std::chrono::steady_clock::now() - start > std::chrono::duration<double>(*c.seconds))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!c.pictureFile.empty()) {
            std::vector<std::uint32_t> pixels;
            int w = 0, h = 0;
            if (!window->picture(pixels, w, h)) throw CHostError("this host window cannot be read back");
            png_file::write(c.pictureFile, pixels.data(), w, w, h);
            std::fprintf(stderr, "edit: the window's picture is in %s\n", c.pictureFile.c_str());
        }
        plugin.dispatch(vst2::effEditClose);
        blocks = audio->blocks();
    }
    plugin.suspend();
    std::fprintf(stderr, "edit: %llu blocks played\n", static_cast<unsigned long long>(blocks));
    return 0;
}
