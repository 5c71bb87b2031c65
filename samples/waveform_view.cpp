/*
 * Keeps the picture of one loop: an outline computed from its samples, a play cursor and a fade
 * while stopped. input() only stores values in atomics, passes some on through the links and
 * leaves a job in pending. update() later takes that job and runs rebuild() or clear(), while
 * tick() moves the cursor or the fade. All three leave a repaint request, which the window
 * collects with takeRepaint(). initialise() has to come first, since it supplies the loop and the
 * handshake.
 */
#include "samples/waveform_view.h"

#include "base/audio_handshake.h"
#include "platform/sys/clock.h"
#include "samples/sample_slot.h"

#include <algorithm>
#include <cmath>

void CWaveformView::initialise(int x, int y, int width, int height, CSampleSlot* slot,
                               CAudioHandshake* handshake, std::uint32_t nowMs) {
    left = x;
    top = y;
    w = std::max(width, 1);
    h = std::max(height, 1);
    loop = slot;
    guard = handshake;
    lastTick = nowMs;
    grid.clear();
    // For 384: 48, 97, 146, ... one line per eighth, each a pixel further.
    const int spacing = w / 8;
    // At width 384 the last line is at 342, as 391 would fall outside. A width below 8 gets no
    // lines.
    if (spacing > 0)
        for (int gx = spacing; gx < w; gx += spacing + 1) grid.push_back(gx);
}

// Only ever raises the request: a fade step asking for kRepaint cannot weaken a waiting
// kRepaintErasing. A failed exchange reloads now, so the loop also ends when another thread has
// asked for as much or more.
void CWaveformView::ask(Repaint r) {
    int now = repaint.load(std::memory_order_relaxed);
    while (now < r && !repaint.compare_exchange_weak(now, r, std::memory_order_relaxed)) {
    }
}

float CWaveformView::input(int n, float v) {
    switch (n) {
    case kReverse:
        isReversed.store(v != 0.0f, std::memory_order_relaxed);
        send(1, v);
        pending.store(kRebuild, std::memory_order_relaxed);
        break;
    case kRepeats:
        // Clamped before the cast, because converting a float outside the range of int is
        // undefined. Zero and negative counts are stored as they come; rebuild() draws them as one
        // copy.
        repeatCount.store(std::isfinite(v) ? int(std::clamp(v, -1.0e6f, 1.0e6f)) : 1,
                          std::memory_order_relaxed);
        send(2, v);
        isDirty.store(true, std::memory_order_relaxed);
        pending.store(kRebuild, std::memory_order_relaxed);
        break;
    case kLoaded:
        pending.store(v == 1.0f ? kRebuild : kClear, std::memory_order_relaxed);
        isDirty.store(true, std::memory_order_relaxed);
        send(3, v);
        break;
    case kPosition:
        pos.store(v, std::memory_order_relaxed);
        break;
    case kPlaying:
        // Without a window the whole input is dropped: the state stays as it was and the links
        // hear nothing.
        if (!windowUp.load(std::memory_order_relaxed)) break;
        isStopped.store(v == 0.0f, std::memory_order_relaxed);
        send(5, v);
        break;
    default:
        break;
    }
    return 0.0f;
}

void CWaveformView::update() {
    // Taking the job and resetting it is one step, so a request that arrives during the rebuild
    // stays for the next update().
    const int job = pending.exchange(kNothing, std::memory_order_relaxed);
    if (job == kRebuild) rebuild();
    if (job == kClear) clear();
}

void CWaveformView::resetFill() {
    fill = kStoppedColour;
    components[0] = 3.0f;
    components[1] = 7.0f;
    components[2] = 12.0f;
}

void CWaveformView::rebuild() {
    if (!loop) return;
    // The loader may be swapping the buffers: wait for it, then keep it out
    // until the samples are read.
    if (guard)
        while (!guard->beginDrawing()) vx::sys::sleepMs(10);
    // Releases the handshake on every way out, including the early return for a slot without
    // samples.
    struct EndDrawing {
        CAudioHandshake* g;
        ~EndDrawing() {
            if (g) g->endDrawing();
        }
    } end{guard};

    const float* l = loop->leftData();
    const float* r = loop->rightData();
    const std::uint32_t n = loop->length();
    if (!loop->isLoaded() || !l || !r || n == 0) return;

    const int last = int(std::min<std::uint32_t>(n - 1, 0x7fffffff));
    const int copies = std::max(repeats(), 1);
    const bool back = reversed();
    cursorX = 0.0f;
    // Rounded down: five copies in 384 pixels get 76 columns each and the last 4 pixels stay
    // empty. More copies than pixels give no columns at all.
    const int copyWidth = w / copies;
    // Each copy has to cross the whole loop in its own columns. With w = 384, two copies and last
    // = 76800 the step is 4, and 192 columns of 100 steps reach 76800.
    float step = float(copies) * float(last) / float(w * kSubSamples);
    if (back) step = -step;
    const float bound = float(last);

    std::vector<CWavePoint> edge;
    edge.reserve(std::size_t(copyWidth) * std::size_t(copies));
    int column = 0;
    for (int c = 0; c < copies; ++c) {
        float p = 0.0f;
        for (int col = 0; col < copyWidth; ++col, ++column) {
            float sum = 0.0f;
            for (int s = 0; s < kSubSamples; ++s) {
                // Reversed positions are negative and count back from the end.
                const int i = std::clamp(back ? last + int(p) : int(p), 0, last);
                sum += std::fabs(l[i]) + std::fabs(r[i]);
                p = std::clamp(p + step, -bound, bound);
            }
            // 200 absolute values are summed, so the factor 0.005 turns the sum into their mean
            // times h. A mean of 0.5 at height 135 gives 67 + 67 = 134, the last row.
            edge.push_back({column, int(sum * float(h) * 0.005f) + h / 2});
        }
    }
    points = edge;
    const int middle = 2 * (h / 2);
    // The extra 1 keeps silence visible: at height 135 the first edge lies at 67 and its mirror at
    // 66.
    for (auto it = edge.rbegin(); it != edge.rend(); ++it) points.push_back({it->x, middle - it->y - 1});
    ++generation;
    resetFill();
    // A value below the restarted cursor, so that beginPaint() does not take the jump back to 0
    // for the loop coming round.
    lastDrawn = -1;
    ask(kRepaintErasing);
}

void CWaveformView::clear() {
    points.clear();
    ++generation;
    isStopped.store(true, std::memory_order_relaxed);
    ask(kRepaintErasing);
}

void CWaveformView::tick(std::uint32_t nowMs, int refreshRate) {
    const std::uint32_t interval = std::uint32_t(3000 / std::max(refreshRate, 1));
    // The unsigned difference stays right when the millisecond clock wraps. A refreshRate of 60
    // gives an interval of 50 ms.
    if (nowMs - lastTick < interval) return;
    lastTick = nowMs;
    if (stopped()) {
        // The packed colours compare as numbers, so red decides first: from 3 it reaches about 83
        // (0x53) after fifteen steps. The components are kept as floats because the packed bytes
        // would lose the fractions.
        if (fill >= kLitColour) return;
        components[0] += 5.3333335f;
        components[1] += 9.266666f;
        components[2] += 13.533334f;
        fill = (std::uint32_t(int(components[0]) & 0xff) << 16) |
               (std::uint32_t(int(components[1]) & 0xff) << 8) | std::uint32_t(int(components[2]) & 0xff);
        ask(kRepaint);
        return;
    }
    const float at = position();
    const int x = int(float(w) * at);
    if (x == int(cursorX))
        ++still;
    else
        still = 0;
    // The transport may never say it stopped; a cursor that stands still does.
    if (still > 40) input(kPlaying, 0.0f);
    // Every playing step restores the dark colour, so the fade starts from the beginning at the
    // next stop.
    resetFill();
    cursorX = float(w) * at;
    ask(kRepaint);
}

int CWaveformView::beginPaint() {
    // A last drawn cursor of 380 and a new one of 5 mean the loop has come round. The comparison
    // must precede the next line, which overwrites the old value.
    if (isWrapped && lastDrawn > int(cursorX)) isWrapped = false;
    lastDrawn = int(cursorX);
    return lastDrawn;
}
