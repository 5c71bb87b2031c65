/*
 * Opens a plug-in's editor in a headless parent over a pixel buffer, feeds it time and input, and
 * writes what it shows as a PNG. CHeadlessEditor hides the format behind three functions, so the
 * steps after setup are the same for VST 2 and VST 3. The parent's clock is moved by hand, and
 * each step is followed by an idle call in which the editor can react. Scale, state and loops come
 * before opening; then follow the run-in, any playing and the inputs one after another.
 */
#include "host/screenshot_command.h"

#include "host/host_error.h"
#include "host/plugin.h"
#include "host/plugin_instance.h"
#include "host/png_file.h"
#include "host/state_file.h"
#include "host/vornix_loops.h"
#include "host/vst3_headless_view.h"
#include "host/vst3_plugin.h"
#include "platform/gui/headless_parent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Idle calls 20 ms apart for this long get any editor past a splash.
constexpr std::uint32_t kRunInMs = 3000;
constexpr std::uint32_t kIdleStepMs = 20;
// Idling after each --click or --key.
constexpr std::uint32_t kSettleMs = 200;

// The plug-in is set up with this rate and block size, and play() relies on the same two.
constexpr double kRate = 44100.0;
constexpr std::int32_t kBlock = 512;

// Audio at the host tempo with the transport playing, the editor's idle
// called between blocks on the clock the audio keeps, so what the panel
// shows moving (cursor, meter, beat lamps) is where the sound is.
void play(CPlugin& plugin, vx::gui::VxHeadlessParent& parent, const std::function<void()>& idle,
          double seconds) {
    plugin.transport().setMode(CHostTransport::kPlaying);
    plugin.transport().setSampleRate(kRate);
    // At least one channel, so the output list is never empty even for a plug-in without outputs.
    const auto channels = std::size_t(std::max(plugin.numOutputs(), 1));
    std::vector<std::vector<float>> buffers(channels, std::vector<float>(kBlock));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    const std::vector<CMidiFile::TimedEvent> none;
    const auto total = std::uint64_t(seconds * kRate);
    double audioMs = 0.0, idledMs = 0.0;
    plugin.resume();
    // Whole blocks only, so the length is rounded up: one second is 44100 frames and runs as 87
    // blocks, 44544 frames.
    for (std::uint64_t done = 0; done < total; done += kBlock) {
        for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
        plugin.process(none, outputs.data(), kBlock);
        audioMs += 1000.0 * kBlock / kRate;
        // A block lasts about 11.6 ms and an idle step 20 ms, so the first idle call comes after
        // the second block, at 23.2 ms. The remainder carries over, which keeps the editor's clock
        // less than one step behind the audio.
        while (idledMs + kIdleStepMs <= audioMs) {
            idledMs += kIdleStepMs;
            parent.clockMs += kIdleStepMs;
            idle();
        }
    }
    plugin.suspend();
}

// The editor in the headless parent through the plug-in's own format.
struct CHeadlessEditor {
    int width = 0;
    int height = 0;
    std::function<bool(void*)> open;
    std::function<void()> idle;
    std::function<void()> close;
};

// The returned functions hold a reference to the plug-in, which must outlive them. Throws through
// editorSize() when there is no usable editor.
CHeadlessEditor vst2Editor(CPluginInstance& plugin) {
    const auto [width, height] = plugin.editorSize();
    return {width, height,
            [&plugin](void* parent) { return plugin.dispatch(vst2::effEditOpen, 0, 0, parent) != 0; },
            [&plugin] { plugin.dispatch(vst2::effEditIdle); },
            [&plugin] { plugin.dispatch(vst2::effEditClose); }};
}

// The functions refer to the view, so it must stay alive as long as the returned editor is used.
CHeadlessEditor vst3Editor(CVst3HeadlessView& view) {
    return {view.width(), view.height(), [&view](void* parent) { return view.open(parent); },
            [&view] { view.idle(); }, [&view] { view.close(); }};
}

} // namespace

int runScreenshot(const CCommandLine& c) {
    const std::unique_ptr<CFxPreset> state = state_file::load(c.stateFile);
    const std::unique_ptr<CPlugin> plugin = openPlugin(c.plugin);
    plugin->setup(kRate, kBlock);
    // Declared between the plug-in and the editor: destruction runs in reverse, so the editor's
    // functions go before the view and the view before the plug-in.
    std::unique_ptr<CVst3HeadlessView> view;
    CHeadlessEditor editor;
    // A zoom of 150 gives 1.5; 0 stands for no scale asked for.
    const float contentScale = c.zoom > 0 ? float(c.zoom) / 100.0f : 0.0f;
    if (CPluginInstance* vst2 = plugin->vst2()) {
        // Scale and state come before vst2Editor(), which reads the editor's size once; a size
        // that depends on them would otherwise be out of date.
        if (contentScale > 0.0f) vst2->setContentScale(contentScale);
        if (state) state_file::apply(*vst2, *state, c.stateFile);
        editor = vst2Editor(*vst2);
    } else {
        if (state) {
            if (!state->bank) throw CHostError("'" + c.stateFile + "': a VST 3 plug-in takes a bank (.fxb)");
            plugin->setState(state->chunk);
        }
        // openPlugin() makes only two classes, and a null vst2() is taken to mean the VST 3 one. A
        // third format would make this cast wrong.
        view = std::make_unique<CVst3HeadlessView>(static_cast<CVst3Plugin&>(*plugin), contentScale);
        editor = vst3Editor(*view);
    }
    vornix_loops::placeLoops(*plugin, c.loops);
    const int width = editor.width;
    const int height = editor.height;

    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0);
    auto parent = std::make_unique<vx::gui::VxHeadlessParent>();
    *parent = vx::gui::headlessParentOver(pixels.data(), width, height);
    parent->useHostClock = 1;
    parent->clockMs = 1000;
    if (!editor.open(parent.get()))
        throw CHostError("the plug-in's editor did not open in a headless window");
    // This first idle call also runs for a splash picture, which skips only the run-in of 150
    // calls below.
    editor.idle();
    if (!c.splash) {
        for (std::uint32_t t = 0; t < kRunInMs; t += kIdleStepMs) {
            parent->clockMs += kIdleStepMs;
            editor.idle();
        }
    }
    if (c.playSeconds > 0.0) play(*plugin, *parent, editor.idle, c.playSeconds);
    for (const CCommandLine::Input& in : c.inputs) {
        auto push = [&](std::int32_t type, std::uint32_t flags = 0, std::int32_t key = 0) {
            // Events beyond the parent's capacity are dropped, so a very large wheel count is cut
            // short.
            if (parent->eventCount < vx::gui::VxHeadlessParent::kMaxEvents)
                parent->events[parent->eventCount++] = {type, in.x, in.y, flags, key};
        };
        std::string files; // kept until the events are taken below
        if (in.click) {
            push(vx::gui::kVxLeftDown);
            push(vx::gui::kVxLeftUp);
        } else if (!in.files.empty()) {
            // Each name ends in a zero and the list in one more: "a" and "b" become a, 0, b, 0, 0.
            for (const std::string& f : in.files) files += f + '\0';
            files += '\0';
            // Taken only once the list is complete, since appending may move the string's memory.
            parent->dropFiles = files.c_str();
            push(vx::gui::kVxDragOver);
            if (in.drop) push(vx::gui::kVxDrop);
        } else if (in.wheel != 0) {
            // A notch an event, as a system's wheel sends them.
            const std::uint32_t flags = in.shift ? std::uint32_t(vx::gui::kVxFlagShift) : 0u;
            for (int n = 0; n < std::abs(in.wheel); ++n)
                push(vx::gui::kVxWheel, flags,
                     in.wheel > 0 ? vx::gui::kVxWheelNotch : -vx::gui::kVxWheelNotch);
        } else {
            push(vx::gui::kVxKeyDown, 0, in.key);
        }
        // Long enough for what the input started to settle and repaint.
        for (std::uint32_t t = 0; t < kSettleMs; t += kIdleStepMs) {
            parent->clockMs += kIdleStepMs;
            editor.idle();
            // The first idle call has taken the events by now. The pointer must not outlast files,
            // which ends with this pass of the loop.
            parent->dropFiles = nullptr;
        }
        if (!in.files.empty())
            std::printf("screenshot: %s at %d,%d %s\n", in.drop ? "drop" : "drag", in.x, in.y,
                        parent->dropAccepted ? (in.drop ? "taken" : "accepted") : "refused");
    }
    // Copied before close(), so nothing the closing editor does to the parent can change them.
    const int shownWidth = parent->frameWidth;
    const int shownHeight = parent->frameHeight;
    const std::uint32_t presents = parent->presents;
    editor.close();
    if (presents == 0 || shownWidth <= 0 || shownHeight <= 0)
        throw CHostError("the plug-in's editor showed nothing");
    // The buffer's rows keep the width the editor had at the start, so that is the stride even
    // when the frame shown is narrower.
    png_file::write(c.output, pixels.data(), width, shownWidth, shownHeight);
    return 0;
}
