/*
 * Runs a plug-in's editor in a host window while an audio output pulls blocks from the plug-in.
 * The path decides between two routes, one for VST 3 and one for the effEdit opcodes, and both
 * share one window loop. Each route loads the state, sets up the plug-in, creates the window,
 * opens the editor and then starts the audio. Closing goes the other way: the editor leaves the
 * window first, then the audio output ends, then the plug-in is suspended, and the window goes
 * last.
 */
#include "host/edit_command.h"

#include "host/audio_output.h"
#include "host/edit_window.h"
#include "host/host_callback.h"
#include "host/host_error.h"
#include "host/plugin.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/png_file.h"
#include "host/state_file.h"
#include "host/vornix_loops.h"
#include "host/vst3_plug_frame.h"
#include "host/vst3_plugin.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr std::int32_t kBlock = 512;
// Clicks wait for the end of the first opening's splash (2 s).
constexpr double kFirstClickSeconds = 2.5;
// Click n, counted from 0, is due at 2.5 + 0.5 * n seconds, so the third comes at 3.5 s.
constexpr double kClickSpacingSeconds = 0.5;

// The window's loop until the user closes it or --seconds pass: the clicks
// asked for, idle calls, then the picture.
void playInWindow(CEditWindow& window, const CCommandLine& c, const std::function<void()>& idle) {
    // A steady clock, so a change of the system time neither delays the clicks nor ends the run.
    const auto start = std::chrono::steady_clock::now();
    std::size_t clicked = 0;
    while (window.pump()) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // At most one click is sent in a pass, even when several are overdue, so the editor gets
        // an idle call between two clicks.
        if (clicked < c.inputs.size() &&
            elapsed >= kFirstClickSeconds + kClickSpacingSeconds * double(clicked)) {
            const CCommandLine::Input& in = c.inputs[clicked++];
            if (!window.click(in.x, in.y)) throw CHostError("this host window cannot be clicked into");
        }
        idle();
        // Seconds count from the start of this loop. The check follows the idle call, so even
        // --seconds 0 gives the editor one pass.
        if (c.seconds && elapsed > *c.seconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The picture is taken here because the callers close the editor as soon as this function
    // returns.
    if (!c.pictureFile.empty()) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!window.picture(pixels, w, h)) throw CHostError("this host window cannot be read back");
        png_file::write(c.pictureFile, pixels.data(), w, w, h);
        std::fprintf(stderr, "edit: the window's picture is in %s\n", c.pictureFile.c_str());
    }
}

// A VST 3 bundle's view in the window: attached to it, its timers and
// descriptors served by the window's loop through the frame's run loop.
int runEditVst3(const CCommandLine& c) {
    // Loaded before the plug-in, so a bad state file ends the command before any plug-in code
    // runs. The pointer may be null, which leaves the plug-in's own state in place.
    const std::unique_ptr<CFxPreset> state = state_file::load(c.stateFile);
    CVst3Plugin plugin(c.plugin);
    plugin.transport().setMode(c.transport);
    plugin.transport().setTempo(c.tempo);
    plugin.setup(double(kRate), kBlock);
    if (state) {
        if (!state->bank) throw CHostError("'" + c.stateFile + "': a VST 3 plug-in takes a bank (.fxb)");
        plugin.setState(state->chunk);
    }
    // Loops go in after the state, since a bank set later would replace them.
    vornix_loops::placeLoops(plugin, c.loops);

    // createView hands over a reference that this function owns, so the error exits below release
    // the view before they throw.
    vst3::IPlugView* view = plugin.editController()->createView(vst3::kEditorViewType);
    if (!view) throw CHostError("the plug-in has no editor view");
#ifdef _WIN32
    const char* type = vst3::kPlatformTypeHWND;
#else
    const char* type = vst3::kPlatformTypeX11EmbedWindowID;
#endif
    vst3::ViewRect rect{};
    // The view must accept this system's window type and report a size from 1 to 4096 in both
    // directions; the window is created from that size.
    if (view->isPlatformTypeSupported(type) != vst3::kResultTrue || view->getSize(&rect) != vst3::kResultOk ||
        rect.getWidth() <= 0 || rect.getHeight() <= 0 || rect.getWidth() > 4096 || rect.getHeight() > 4096) {
        view->release();
        throw CHostError(std::string("the plug-in's view takes no ") + type + " window of a usable size");
    }
    std::string why;
    std::unique_ptr<CEditWindow> window =
        CEditWindow::create(rect.getWidth(), rect.getHeight(), "vornix-host edit", why);
    if (!window) {
        view->release();
        throw CHostError(why);
    }
    // The view's resize requests reach the window through this callback. The window is declared
    // before the frame and so outlives it.
    CVst3PlugFrame frame([&](int w, int h) { window->resize(w, h); });
    view->setFrame(&frame);
    plugin.resume();
    // The frame and the resumed plug-in are in place before the view attaches. A failure undoes
    // both, as no later code will.
    if (view->attached(window->handle(), type) != vst3::kResultOk) {
        view->setFrame(nullptr);
        view->release();
        plugin.suspend();
        throw CHostError("the plug-in's view did not open in the window");
    }
    // Declared outside the block, because the count must outlive the audio output it is read from.
    std::uint64_t blocks = 0;
    {
        const std::vector<CMidiFile::TimedEvent> none;
        // The callback uses the plug-in by reference. The block ends the output's life before the
        // plug-in is suspended below.
        const std::unique_ptr<CAudioOutput> audio = CAudioOutput::openDefault(
            kRate, kBlock, plugin.numOutputs(),
            [&](float** outputs, std::int32_t frames) { plugin.process(none, outputs, frames); });
        std::fprintf(stderr,
                     "edit: audio plays through %s (%d Hz, %d-frame blocks); close the window to end\n",
                     audio->description().c_str(), kRate, int(kBlock));
        playInWindow(*window, c, [&] { frame.serve(); });
        // The view leaves the window while the window still exists.
        view->removed();
        blocks = audio->blocks();
    }
    // The view must let go of the frame, a local object, before the frame is destroyed on return.
    view->setFrame(nullptr);
    view->release();
    plugin.suspend();
    std::fprintf(stderr, "edit: %llu blocks played\n", static_cast<unsigned long long>(blocks));
    return 0;
}

} // namespace

int runEdit(const CCommandLine& c) {
    if (isVst3Path(c.plugin)) return runEditVst3(c);
    const std::unique_ptr<CFxPreset> state = state_file::load(c.stateFile);
    CPluginLibrary library(c.plugin);
    CHostState host;
    host.transport().setMode(c.transport);
    host.transport().setTempo(c.tempo);
    CPluginInstance plugin(library, host);
    // Sent before the editor size is asked for, so the plug-in can answer with the scaled size. A
    // zoom of 150 becomes 1.5; 0 sends nothing.
    if (c.zoom > 0) plugin.setContentScale(float(c.zoom) / 100.0f);
    const auto [width, height] = plugin.editorSize();
    plugin.setSampleRate(double(kRate));
    plugin.setBlockSize(kBlock);
    // The state follows the sample rate and block size, and the loops follow the state so that it
    // does not replace them.
    if (state) state_file::apply(plugin, *state, c.stateFile);
    vornix_loops::placeLoops(plugin, c.loops);

    std::string why;
    std::unique_ptr<CEditWindow> window = CEditWindow::create(width, height, "vornix-host edit", why);
    if (!window) throw CHostError(why);

    plugin.resume();
    // A zero answer means that no editor opened, so there is nothing to close and only resume is
    // undone.
    if (plugin.dispatch(vst2::effEditOpen, 0, 0, window->handle()) == 0) {
        plugin.suspend();
        throw CHostError("the plug-in's editor did not open in the window");
    }
    std::uint64_t blocks = 0;
    {
        const std::unique_ptr<CAudioOutput> audio = CAudioOutput::openDefault(
            kRate, kBlock, plugin.numOutputs(), [&](float** outputs, std::int32_t frames) {
                plugin.processReplacing(outputs, frames);
                // The transport moves on after the block is rendered, so the plug-in sees the
                // position of the block's first frame.
                host.transport().advance(frames);
            });
        std::fprintf(stderr,
                     "edit: audio plays through %s (%d Hz, %d-frame blocks); close the window to end\n",
                     audio->description().c_str(), kRate, int(kBlock));
        // The last size seen. After each idle call it is compared with the host's, and the window
        // is resized only on a change to a positive width and height.
        std::pair<std::int32_t, std::int32_t> size = host.windowSize();
        playInWindow(*window, c, [&] {
            plugin.dispatch(vst2::effEditIdle);
            if (host.windowSize() != size) {
                size = host.windowSize();
                if (size.first > 0 && size.second > 0) window->resize(size.first, size.second);
            }
        });
        // The editor closes while its parent window still exists and before the plug-in is
        // suspended.
        plugin.dispatch(vst2::effEditClose);
        blocks = audio->blocks();
    }
    plugin.suspend();
    std::fprintf(stderr, "edit: %llu blocks played\n", static_cast<unsigned long long>(blocks));
    return 0;
}
