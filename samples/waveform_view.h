#pragma once

#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CAudioHandshake;
class CSampleSlot;

// One loop slot's waveform display: the loop's outline, the play cursor and
// the stopped outline's slow fade. The inputs may come from any thread; the
// outline is rebuilt on the user-interface thread at the next update(),
// because reading the samples has to wait for the loader. The window that
// paints it (CWaveformWindow) turns the outline and the grid into regions.
class CWaveformView : public CListener, public CLinkSet {
public:
    enum Input { kReverse = 1, kRepeats = 2, kLoaded = 3, kPosition = 4, kPlaying = 5 };
    enum Repaint : int { kNoRepaint = 0, kRepaint = 1, kRepaintErasing = 2 };
    static constexpr int kX = 374, kY = 57, kWidth = 384, kHeight = 135;
    static constexpr int kSubSamples = 100;
    static constexpr std::uint32_t kStoppedColour = 0x03070c;
    static constexpr std::uint32_t kLitColour = 0x5392d7;

    struct CWavePoint {
        int x = 0;
        int y = 0;
        friend bool operator==(const CWavePoint&, const CWavePoint&) = default;
    };

    // [ui] The rectangle, the loop drawn and the handshake that guards its
    // samples; the grid columns; the tick clock starts at nowMs.
    void initialise(int x, int y, int width, int height, CSampleSlot* slot, CAudioHandshake* handshake,
                    std::uint32_t nowMs = 0);

    float input(int n, float v) override;

    // [ui] Carries out the rebuild or clear the inputs asked for.
    void update();
    // [ui] The outline from the loop's samples; waits while the loader holds
    // audio. An unloaded slot keeps the outline it had.
    void rebuild();
    // [ui] No outline; the loop counts as stopped.
    void clear();
    // [ui] The editor's idle step for the current slot: cursor and fade, at
    // most once per 3000 / refreshRate ms.
    void tick(std::uint32_t nowMs, int refreshRate);
    // [ui] The first paint step: forget the wrap when the cursor went back,
    // and note the cursor drawn. Returns that cursor.
    int beginPaint();
    // [ui] The stopped look was painted: the part ahead of the cursor stays
    // dark until the loop comes round.
    void paintedStopped() { isWrapped = true; }
    // [ui] The window exists (input 5 is ignored without one).
    void setWindowExists(bool on) { windowUp.store(on, std::memory_order_relaxed); }
    // [ui] What the window should repaint since the last call.
    Repaint takeRepaint() { return Repaint(repaint.exchange(kNoRepaint, std::memory_order_relaxed)); }

    // [ui] Outline points: the top edge left to right, then the mirrored
    // bottom edge right to left; empty without a loop.
    const std::vector<CWavePoint>& outline() const { return points; }
    // [ui] Grows each time the outline was rebuilt or cleared.
    std::uint32_t outlineGeneration() const { return generation; }
    // x of every one-pixel grid line.
    const std::vector<int>& gridLines() const { return grid; }

    int x() const { return left; }
    int y() const { return top; }
    int width() const { return w; }
    int height() const { return h; }
    CSampleSlot* slot() const { return loop; }
    // [any]
    bool stopped() const { return isStopped.load(std::memory_order_relaxed); }
    bool reversed() const { return isReversed.load(std::memory_order_relaxed); }
    int repeats() const { return repeatCount.load(std::memory_order_relaxed); }
    float position() const { return pos.load(std::memory_order_relaxed); }
    bool dirty() const { return isDirty.load(std::memory_order_relaxed); }
    // [ui]
    float cursor() const { return cursorX; }
    std::uint32_t fillColour() const { return fill; }
    int lastDrawnCursor() const { return lastDrawn; }
    bool wrapped() const { return isWrapped; }
    int stillCount() const { return still; }

private:
    enum Pending : int { kNothing = 0, kRebuild = 1, kClear = 2 };
    void ask(Repaint r);
    void resetFill();

    int left = 0, top = 0, w = kWidth, h = kHeight;
    CSampleSlot* loop = nullptr;
    CAudioHandshake* guard = nullptr;
    std::vector<int> grid;
    std::vector<CWavePoint> points;
    std::uint32_t generation = 0;

    std::atomic<bool> isReversed{false};
    std::atomic<int> repeatCount{1};
    std::atomic<bool> isDirty{false};
    std::atomic<bool> isStopped{true};
    std::atomic<float> pos{0.0f};
    std::atomic<bool> windowUp{false};
    std::atomic<int> pending{kNothing};
    std::atomic<int> repaint{kNoRepaint};

    float cursorX = 0.0f;
    std::uint32_t fill = kStoppedColour;
    float components[3] = {1.0f, 0.0f, 0.0f};
    int lastDrawn = -1;
    bool isWrapped = false;
    int still = 0;
    std::uint32_t lastTick = 0;
};
