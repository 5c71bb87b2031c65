#pragma once

#include "editor/views/key_strip_view.h"
#include "editor/views/level_meter_view.h"
#include "editor/views/panel_painter.h"
#include "editor/views/waveform_window.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEngine;

// The panel's display windows that only show state: the level meter, one
// waveform display per loop slot (the current one shown) and the keys
// beside the sequencer grid.
class CDisplayWindows {
public:
    // [ui] Creates them on the surface and lets the slot bank show its display.
    void build(vx::gui::CView& surface, CEngine& engine, const CPanelPainter& panel);
    // [ui]
    void destroy();
    // [ui] Once per editor idle: rebuilt outlines and the keys' repaints.
    void follow();
    // [ui] The current slot's display follows the play position.
    void tick(std::uint32_t nowMs, int refreshRate);

    CLevelMeterView* levelMeter() const { return meter.get(); }
    CWaveformWindow* waveform(int n) const;
    CKeyStripView* keyStrip() const { return keys.get(); }

private:
    CEngine* engine = nullptr;
    std::unique_ptr<CLevelMeterView> meter;
    std::vector<std::unique_ptr<CWaveformWindow>> waves;
    std::unique_ptr<CKeyStripView> keys;
};
