#pragma once

#include "controls/control.h"

#include <array>
#include <atomic>
#include <cstdint>

// Seven-segment number display of up to ten cells.
class CDigitDisplay : public CControl, public CListener {
public:
    enum Input { kShow = 1 };
    // Glyph codes: 0..9 digits, 10..19 the same with a point, blank, minus.
    enum Glyph : std::uint8_t { kPointOffset = 10, kZeroPoint = 10, kBlank = 20, kMinus = 21 };
    static constexpr int kMaxCells = 10;
    static constexpr int kGlyphWidth = 8, kGlyphHeight = 11;
    // The first value always differs from it.
    static constexpr float kNothingShown = -1.0e12f;

    // [any]
    Kind kind() const override { return kDigitDisplay; }
    // [ui] Cells are limited to 1..10, the scale to 1..2.
    void initialise(int x, int y, int cells, int maxDecimals, float minimum, float maximum, int scale,
                    CControlOwner* owner);
    void initialise(const CControlSetup& s) override;

    // [any] Input 1: shows x x range + minimum.
    float input(int n, float v) override;

    // [ui]
    void hide(bool hidden);
    // [any]
    bool isHidden() const { return hiddenFlag.load(std::memory_order_relaxed); }

    // [any]
    int cellCount() const { return cells; }
    int cellWidth() const { return kGlyphWidth * scale; }
    int cellHeight() const { return kGlyphHeight * scale; }
    // [any] The glyph code of cell i.
    std::uint8_t glyph(int i) const;
    // [any]
    float lastValue() const { return last.load(std::memory_order_relaxed); }

protected:
    // A new window shows the digits at once.
    void windowCreated() override { requestRedraw(); }

private:
    void show(float v);

    int cells = 2;
    int maxDecimals = 0;
    // Shown from either thread (a knob moved by the host or by MIDI).
    std::atomic<float> last{kNothingShown};
    int scale = 1;
    float minimum = 0.0f;
    float range = 1.0f;
    std::array<std::atomic<std::uint8_t>, kMaxCells> glyphs{};
    std::atomic<bool> hiddenFlag{false};
};
