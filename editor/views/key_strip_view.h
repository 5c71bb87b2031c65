#pragma once

#include "editor/views/panel_painter.h"
#include "platform/gui/region.h"
#include "platform/gui/view.h"

#include <array>

class CKeyStrip;
class CSequencer;

// The piano keys beside the sequencer grid. The model holds the notes; this
// window holds the key regions built for the model's view and repaints when
// the model asked for it.
class CKeyStripView : public vx::gui::CView {
public:
    static constexpr int kMaxKeys = 128;
    static constexpr vx::gui::CColour kSequenceNoteColour = vx::gui::rgb(100, 156, 219);
    static constexpr vx::gui::CColour kWhiteKeyColour = vx::gui::rgb(221, 221, 221);
    static constexpr vx::gui::CColour kBlackKeyColour = vx::gui::rgb(0, 0, 0);
    static constexpr vx::gui::CColour kInputNoteColour = vx::gui::rgb(35, 88, 148);

    CKeyStripView(CKeyStrip& model, const CPanelPainter& panelPainter) : keys(model), panel(panelPainter) {}
    ~CKeyStripView() override { destroy(); }

    // [ui] The window at (x, y) - (x + 20, y + height + 1) of the model.
    bool createOn(vx::gui::CView& surface);
    // [ui] Once per editor idle: the model's repaints, keys rebuilt when its view moved.
    void follow();

    // [ui] Region k belongs to note lowest - 1 + k; black tells its kind.
    const vx::gui::CRegion& keyRegion(int k) const { return regions[std::size_t(k)]; }
    bool blackKey(int k) const { return black[std::size_t(k)]; }
    // Regions built, less one.
    int keyCount() const { return count; }
    const vx::gui::CRegion& gapRegion() const { return gap; }
    // [ui] Builds the regions for a view (also used by tests without a window).
    void buildKeys(int lowestNote, int rowHeight, int height);
    // [ui] The grid whose notes the wheel scrolls over the keys (none: the
    // wheel goes on to the panel).
    void setScrolledGrid(CSequencer* grid) { scrolled = grid; }

    bool onMouseWheel(vx::gui::CPoint p, int notches, bool horizontal, unsigned flags) override;

    void onCreate() override;
    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext& dc) override;

private:
    CKeyStrip& keys;
    const CPanelPainter& panel;
    CSequencer* scrolled = nullptr;
    std::array<vx::gui::CRegion, kMaxKeys> regions;
    std::array<bool, kMaxKeys> black{};
    int count = 0;
    int builtLowest = -1;
    int builtRowHeight = -1;
    int builtHeight = 0;
    vx::gui::CRegion gap;
};
