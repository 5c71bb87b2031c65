#pragma once

// An instance with its editor open in a headless parent on a clock the test
// moves, as vornix-host screenshot drives it, but in-process.
#include "editor/editor.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "platform/gui/headless_parent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vxtest {

// Sizes the instances asked their host for, and the parameters they
// reported (index, value), in order.
inline std::vector<std::pair<int, int>> sizeRequests;
inline std::vector<std::pair<std::int32_t, float>> automations;

inline vst2::iptr VX_VST_CALL sizingHost(vst2::AEffect*, std::int32_t opcode, std::int32_t index,
                                         vst2::iptr value, void*, float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate) {
        automations.emplace_back(index, opt);
        return 0;
    }
    if (opcode == vst2::audioMasterSizeWindow) {
        sizeRequests.emplace_back(index, int(value));
        return 1;
    }
    return 0;
}

// With a zoom the host sends its content scale before the editor opens, as
// a DPI-aware host does; points given to the input calls and to area() stay
// panel (logical) pixels and are scaled to the window's pixels here, as a
// hand's movement on such a screen is.
class CEditorHarness {
public:
    static constexpr int kWidth = 784, kHeight = 546;

    explicit CEditorHarness(int zoomPercent = 100)
        : plugin(std::make_unique<CVstPlugin>(sizingHost)), zoom(zoomPercent),
          deviceWidth(zoom.toDevice(kWidth)), deviceHeight(zoom.toDevice(kHeight)) {
        pixels.assign(std::size_t(deviceWidth) * std::size_t(deviceHeight), 0);
        if (zoomPercent != 100)
            plugin->dispatcher(vst2::effVendorSpecific, vst2::kVendorContentScaleIndex,
                               vst2::kVendorContentScaleValue, nullptr, float(zoomPercent) / 100.0f);
        parent = vx::gui::headlessParentOver(pixels.data(), deviceWidth, deviceHeight);
        parent.useHostClock = 1;
        parent.clockMs = 5000;
    }

    CEngine& engine() { return plugin->getEngine(); }
    CEditor& editor() { return plugin->instrument().editor(); }
    vst2::iptr dispatch(std::int32_t opcode, std::int32_t index = 0, vst2::iptr value = 0,
                        void* ptr = nullptr) {
        return plugin->dispatcher(opcode, index, value, ptr, 0.0f);
    }
    bool open() { return dispatch(vst2::effEditOpen, 0, 0, &parent) == 1; }
    void close() { dispatch(vst2::effEditClose); }
    // One idle call after the clock moved on by ms.
    void idle(std::uint32_t ms = 0) {
        parent.clockMs += ms;
        dispatch(vst2::effEditIdle);
    }
    // Idle calls 20 ms apart for ms: timers, flushes and repaints all run.
    void run(std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 20) idle(20);
    }
    // Opens the editor and runs it until its controls are up.
    void openPanel() {
        open();
        run(2200);
    }
    // Mouse and key input as the host's window would pass it, taken at the next idle.
    void event(std::int32_t type, int x, int y, std::uint32_t flags = 0, std::int32_t key = 0) {
        if (parent.eventCount < vx::gui::VxHeadlessParent::kMaxEvents)
            parent.events[parent.eventCount++] = {type, zoom.toDevice(x), zoom.toDevice(y), flags, key};
    }
    // A press and release at a point, both taken by one idle call.
    void click(int x, int y, std::uint32_t flags = 0) {
        event(vx::gui::kVxLeftDown, x, y, flags);
        event(vx::gui::kVxLeftUp, x, y, flags);
        idle(20);
    }
    // The presented frame's pixel at the top-left of a panel pixel.
    std::uint32_t pixel(int x, int y) const { return devicePixel(zoom.toDevice(x), zoom.toDevice(y)); }
    std::uint32_t devicePixel(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(deviceWidth) + std::size_t(x)];
    }
    // The part of the presented frame a control covers (panel pixels).
    std::vector<std::uint32_t> area(int x, int y, int w, int h) const {
        std::vector<std::uint32_t> out;
        for (int j = zoom.toDevice(y); j < zoom.toDevice(y + h); ++j)
            for (int i = zoom.toDevice(x); i < zoom.toDevice(x + w); ++i) out.push_back(devicePixel(i, j));
        return out;
    }

    std::unique_ptr<CVstPlugin> plugin;
    vx::gui::CScale zoom;
    int deviceWidth, deviceHeight;
    std::vector<std::uint32_t> pixels;
    vx::gui::VxHeadlessParent parent{};
};

// The first opening in a process shows the splash; a test file that adds
// this environment starts every test after it, whatever their order.
class CPastTheSplash : public ::testing::Environment {
public:
    void SetUp() override {
        CEditorHarness h;
        h.openPanel();
        h.close();
    }
};

} // namespace vxtest
