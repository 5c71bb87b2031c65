#pragma once

#include "controls/continuous_control.h"

#include <atomic>

// Rotary knob drawn from a 100-frame strip. Without a link it is inert.
class CKnob : public CContinuousControl {
public:
    static constexpr int kFrames = 100;
    static constexpr int kFrameSize = 30;
    // Pixels of vertical drag per unit of value: 100 pixels cover the range.
    static constexpr float kDragRate = 0.01f;

    // [any]
    Kind kind() const override { return kKnob; }
    // [ui] Sends the default over the link, then sets it.
    void initialise(int x, int y, float defaultValue, int steps, CListener* linkListener, int linkInput,
                    CControlOwner* owner, std::int32_t parameterIndex = kNoParameter);
    void initialise(const CControlSetup& s) override;

    // [any] value = v unclamped, frame by the set rule, v sent on.
    void set(float v) override;

    // Mouse, forwarded by the view (client coordinates). [ui]
    void leftButtonDown(int x, int y);
    void mouseMove(int x, int y);

    // [any] Strip frame shown, 0..99.
    int frame() const { return frameShown.load(std::memory_order_relaxed); }
    // [any]
    int steps() const { return stepCount; }
    // [any] trunc(v x 100) limited to 0..99 (set and morph), trunc(v x 99) (drag, record).
    static int setFrame(float v);
    static int dragFrame(float v);
    // [any] Drag arithmetic: the value for a pointer moved by up pixels upward.
    static float dragValue(float start, int up, int steps);
    // [any] A knob with detents moves one detent a notch of the wheel: the
    // value of the detent notches away from the one at or next to from,
    // accumulated as the drag's snapping accumulates it.
    static float detentValue(float from, int notches, int steps);

protected:
    bool inert() const override { return out.target == nullptr; }
    void valueShown() override;
    void readValue(float v) override;
    void dragTo(float v) override;
    float wheelTarget(float from, int notches, bool fine) const override;

private:
    void showFrame(int f);

    std::atomic<int> frameShown{0};
    int stepCount = 0;
    int pressX = 0, pressY = 0;
    float startValue = 0.0f;
};
