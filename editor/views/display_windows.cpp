/*
 * Creates, updates and tears down the display windows as one set. build() connects the slot bank
 * to the waveform windows through a callback, which then shows and hides them by slot number.
 * follow() updates every waveform and the keys, while tick() advances only the current slot's
 * display.
 */
#include "editor/views/display_windows.h"

#include "engine/engine.h"

void CDisplayWindows::build(vx::gui::CView& surface, CEngine& owner, const CPanelPainter& panel) {
    // Building again first drops the old windows and the old callback.
    destroy();
    engine = &owner;
    meter = std::make_unique<CLevelMeterView>(owner.meter, panel);
    meter->createOn(surface);
    CSlotBank& bank = owner.loops.bank;
    for (int n = 0; n < bank.slotCount() && n < int(owner.loops.displays.size()); ++n) {
        auto w = std::make_unique<CWaveformWindow>(owner.loops.displays[std::size_t(n)]);
        w->createOn(surface);
        waves.push_back(std::move(w));
    }
    // The callback captures this object, so destroy() has to remove it. It is set once the
    // waveform windows exist, and before the bank is told of them.
    bank.setDisplayWindows([this](int n, bool visible) {
        if (CWaveformWindow* w = waveform(n)) w->show(visible);
    });
    bank.windowsCreated();
    keys = std::make_unique<CKeyStripView>(owner.sequencer.keyStrip(), panel);
    keys->setScrolledGrid(&owner.sequencer);
    keys->createOn(surface);
}

void CDisplayWindows::destroy() {
    // Unhooked first, so the bank cannot call into windows that are being destroyed.
    if (engine) engine->loops.bank.setDisplayWindows(nullptr);
    engine = nullptr;
    if (meter) meter->destroy();
    meter.reset();
    for (auto& w : waves) w->destroy();
    waves.clear();
    if (keys) keys->destroy();
    keys.reset();
}

CWaveformWindow* CDisplayWindows::waveform(int n) const {
    // Slots without a window give null, which the callers here test for.
    return n >= 0 && n < int(waves.size()) ? waves[std::size_t(n)].get() : nullptr;
}

void CDisplayWindows::follow() {
    for (auto& w : waves) w->follow();
    if (keys) keys->follow();
}

void CDisplayWindows::tick(std::uint32_t nowMs, int refreshRate) {
    if (!engine) return;
    if (CWaveformWindow* w = waveform(engine->loops.bank.currentIndex())) {
        w->model().tick(nowMs, refreshRate);
        w->follow();
    }
}
