// Drawing one editor frame in software: the full 784 x 546 panel copy and
// the small keyed copies and digit stretches of the controls over it should
// together stay well under 2 ms.
#include "platform/gui/draw_context.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vx::gui;

namespace {

constexpr int kPanelW = 784, kPanelH = 546;
constexpr CColour kKey = rgb(255, 0, 255);

// Builds a synthetic bitmap whose colours vary with position. With keyed set, pixels outside a
// disc of radius w / 2 about the centre of the whole bitmap take the key colour; for w = 30 the
// squared distance is compared with 225.
CBitmap picture(int w, int h, bool keyed) {
    CBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       keyed && ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) > w * w / 4)
                           ? kKey
                           : rgb(x * 3, y * 5, x ^ y));
    return b;
}

void FullPanelCopy(benchmark::State& state) {
    CBitmap frame(kPanelW, kPanelH);
    const CBitmap panel = picture(kPanelW, kPanelH, false);
    CDrawContext dc(frame);
    for (auto _ : state) {
        dc.copy(panel, 0, 0);
        // Makes the compiler treat the frame's pixels as read, so the drawing is not dropped as
        // dead work.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FullPanelCopy)->Unit(benchmark::kMicrosecond);

void KeyedKnobCopies200(benchmark::State& state) {
    CBitmap frame(kPanelW, kPanelH);
    const CBitmap strip = picture(30, 30 * 32, true); // a knob's frames one above the other
    CDrawContext dc(frame);
    for (auto _ : state) {
        // 25 columns by 8 rows. Copy 37 takes strip frame 5, at y = 150, to column 12 of row 1, at
        // x = 372, y = 60. The last column ends at 774 and the last row at 450, inside the panel.
        for (int i = 0; i < 200; ++i)
            dc.copyKeyed(strip, 0, 30 * (i % 32), 30, 30, (i % 25) * 31, (i / 25) * 60, kKey);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(KeyedKnobCopies200)->Unit(benchmark::kMicrosecond);

void DigitStretches35x4(benchmark::State& state) {
    CBitmap frame(kPanelW, kPanelH);
    const CBitmap digits = picture(8 * 10, 11, false);
    CDrawContext dc(frame);
    for (auto _ : state) {
        // 35 fields of four digits, seven fields to a row. For d = 9 and k = 2 the digit is 1 and
        // lands at x = 238, y = 320. Source and target are both 8 x 11, so the stretch runs at
        // scale one.
        for (int d = 0; d < 35; ++d)
            for (int k = 0; k < 4; ++k) {
                const int digit = (d + k) % 10;
                dc.stretch(digits, CRect::sized(digit * 8, 0, 8, 11),
                           CRect::sized(20 + k * 9 + (d % 7) * 100, 300 + (d / 7) * 20, 8, 11));
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DigitStretches35x4)->Unit(benchmark::kMicrosecond);

// What one frame of the editor costs with the three above together, under
// a clip of two rectangles.
void WholeFrame(benchmark::State& state) {
    CBitmap frame(kPanelW, kPanelH);
    const CBitmap panel = picture(kPanelW, kPanelH, false);
    const CBitmap strip = picture(30, 30 * 32, true);
    const CBitmap digits = picture(8 * 10, 11, false);
    CRegion clip(CRect{0, 0, kPanelW, 300});
    // Leaves an L shape, with the corner right of x = 600 and below y = 300 cut away. The seventh
    // digit field of each row starts at x = 620 and is clipped entirely, while lower knob copies
    // at x = 589 are cut through.
    clip.unite(CRect{0, 300, 600, kPanelH});
    CDrawContext dc(frame, {0, 0}, clip);
    for (auto _ : state) {
        dc.copy(panel, 0, 0);
        for (int i = 0; i < 200; ++i)
            dc.copyKeyed(strip, 0, 30 * (i % 32), 30, 30, (i % 25) * 31, (i / 25) * 60, kKey);
        for (int d = 0; d < 35; ++d)
            for (int k = 0; k < 4; ++k)
                dc.stretch(digits, CRect::sized(((d + k) % 10) * 8, 0, 8, 11),
                           CRect::sized(20 + k * 9 + (d % 7) * 100, 300 + (d / 7) * 20, 8, 11));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMicrosecond);

void TextLine390px(benchmark::State& state) {
    CBitmap frame(kPanelW, kPanelH, rgb(212, 208, 200));
    CDrawContext dc(frame);
    const char* line = "Loop: Breakbeat 128 BPM (stereo, 44.1 kHz) - 4 bars, slot 3 of 8, kit B2";
    const CRect box = CRect::sized(10, 10, 390, 13);
    dc.text(line, box, 0); // glyphs cached once, as after the first paint
    for (auto _ : state) {
        benchmark::DoNotOptimize(dc.text(line, box, 0));
        benchmark::ClobberMemory();
    }
    state.counters["width"] = textWidth(line);
}
BENCHMARK(TextLine390px)->Unit(benchmark::kMicrosecond);

void RegionPolygon768(benchmark::State& state) {
    // A waveform outline: 384 points along the top, mirrored back along the bottom.
    std::vector<CPoint> pts;
    for (int i = 0; i < 384; ++i) {
        const double t = i / 384.0;
        // The product of sines stays within 1, so the top outline keeps between y = 20 and y =
        // 100.
        pts.push_back(
            {10 + i * 2, 100 - int(std::lround(80 * std::fabs(std::sin(t * 41.0) * std::sin(t * 3.0))))});
    }
    // Walking back from the right closes a single outline. 200 - y mirrors about y = 100, so a top
    // point at 20 gets a partner at 180.
    for (int i = 383; i >= 0; --i) pts.push_back({pts[std::size_t(i)].x, 200 - pts[std::size_t(i)].y});
    for (auto _ : state) {
        CRegion r = CRegion::polygon(pts.data(), pts.size());
        benchmark::DoNotOptimize(r.area());
    }
}
BENCHMARK(RegionPolygon768)->Unit(benchmark::kMicrosecond);

} // namespace
