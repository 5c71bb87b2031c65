#pragma once

#include "controls/control.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/value_holder.h"

#include <atomic>
#include <cstdint>

// What knobs and faders share: one link, a default value, the one-float
// snapshot, morphing toward a recalled value, and the 8-byte record.
class CContinuousControl : public CControl, public CValueHolder, public CListener, public CStoredItem {
public:
    enum Input { kSet = 1 };

    CContinuousControl();

    // [any] Input 1 is set.
    float input(int n, float v) override;
    // [any]
    CValueHolder* valueHolder() override { return this; }
    // [ui]
    void refresh() override { set(get()); }

    // [any]
    float defaultValue() const { return defaultVal; }
    const CLink& link() const { return out; }
    // [any]
    bool isMorphing() const { return morphing.load(std::memory_order_relaxed); }
    float morphTarget() const { return target.load(std::memory_order_relaxed); }
    // [ui] Right button: the MIDI-learn gesture.
    void rightButtonDown(bool ctrlHeld) { learnGesture(*this, ctrlHeld); }
    // [ui] Mouse gestures both kinds handle alike; a drag starts in the
    // kind's own button-down.
    void leftButtonUp() { dragging = false; }
    void cancelDrag() { dragging = false; }
    // Back to the default, told to the host as a drag is.
    void doubleClick() { setAsGesture(defaultVal); }
    // [any] A move that is the user's without being a drag (the default
    // restored, the fader link following the other fader): set, and reported
    // as a drag is. Under a host call the report drops out as usual.
    void setAsGesture(float v);
    bool isDragging() const { return dragging; }
    // [ui] The mouse wheel over the control, notches up (positive) or down:
    // the value moves by one kWheelDivisions-th of the range a notch (one
    // kFineWheelDivisions-th with Shift), within 0..1, and takes the drag's
    // way on (picture, link, report). Nothing while dragging or when the
    // value would not move. True when it moved.
    bool wheel(int notches, bool fine);
    static constexpr int kWheelDivisions = 100;
    static constexpr int kFineWheelDivisions = 1000;
    // [any] Wheel arithmetic: from moved by notches of 1 / divisions, within
    // 0..1. A value on that grid (up to a float's rounding) lands on the
    // float nearest the next grid point, so notches never drift; a turn
    // never moves the value against itself.
    static float wheelValue(float from, int notches, int divisions);

    // CStoredItem: the pattern store and the state walk. [any]
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    void morphStep() override;
    void morphEnd() override;
    std::int32_t recordSize() override { return 8; }
    void writeRecord(CRecordWriter& w) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;

protected:
    // A control that ignores patterns (a knob without a link).
    virtual bool inert() const { return false; }
    // After apply and every morph step: picture and redraw.
    virtual void valueShown() = 0;
    // The first field of a stored record.
    virtual void readValue(float v) = 0;
    // What a drag does with a new value: picture, link, report to the host.
    virtual void dragTo(float v) = 0;
    // Where the wheel takes the value; the kinds that cannot move say from.
    virtual float wheelTarget(float from, int notches, bool fine) const;

    float current() const { return value.load(std::memory_order_relaxed); }
    void store(float v) { value.store(v, std::memory_order_relaxed); }

    CLink out;
    float defaultVal = 0.0f;
    bool dragging = false;

private:
    std::atomic<bool> morphing{false};
    std::atomic<float> target{0.0f};
    std::atomic<float> increment{0.0f};
    CSnapshotSlot<CControlSnapshot> snapshot{CSnapshotSlot<CControlSnapshot>::kFresh};
};
