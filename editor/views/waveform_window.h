#pragma once

#include "platform/gui/region.h"
#include "platform/gui/view.h"

class CWaveformView;

// The window of one loop slot's waveform display: the model's outline and
// grid as regions, the stopped fill or the playing gradient inside the
// outline, grid and background painted while erasing.
class CWaveformWindow : public vx::gui::CView {
public:
    static constexpr int kGradientBitmap = 3039;
    static constexpr vx::gui::CColour kGridColour = vx::gui::rgb(26, 64, 106);
    static constexpr vx::gui::CColour kBackgroundColour = vx::gui::rgb(12, 24, 39);

    explicit CWaveformWindow(CWaveformView& model) : wave(model) {}
    ~CWaveformWindow() override { destroy(); }

    // [ui] The hidden window at the model's place; the bank shows the current one.
    bool createOn(vx::gui::CView& surface);
    // [ui] Once per editor idle: pending rebuilds and the repaints they ask for.
    void follow();
    CWaveformView& model() { return wave; }
    const vx::gui::CRegion& waveRegion() const { return waveArea; }
    const vx::gui::CRegion& backgroundRegion() const { return backgroundArea; }
    const vx::gui::CRegion& gridRegion() const { return gridArea; }

    void onCreate() override;
    void onDestroy() override;
    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext& dc) override;

private:
    void buildRegions();

    CWaveformView& wave;
    std::uint32_t builtGeneration = ~0u;
    vx::gui::CRegion gridArea;
    vx::gui::CRegion waveArea;
    vx::gui::CRegion backgroundArea;
};
