/*
 * Implements a stand-alone switch, a radio ring member and a momentary push button in one class.
 * ringNext decides where the on state lives, and isOn() and setOn() hide that choice from the
 * rest. The mouse handlers and the timer drive presses, while set() serves other callers.
 * Snapshots and saved records are also applied through set(), so the linked listener hears of them
 * too.
 */
#include "controls/image_button.h"

#include <cmath>

CSkinSize skinSize(int skinType) {
    static constexpr CSkinSize sizes[CImageButton::kSkins] = {
        {32, 21}, {32, 21}, {27, 38}, {11, 12}, {11, 12}, {14, 15}, {32, 21}, {11, 12}, {11, 12},
    };
    if (skinType < 0 || skinType >= CImageButton::kSkins) return {0, 0};
    return sizes[skinType];
}

CImageButton::CImageButton() = default;

void CImageButton::initialise(int x, int y, int skinType, bool latch, float pressValue, bool initiallyOn,
                              bool repeat, CImageButton* ringMember, CListener* linkListener, int linkInput,
                              CControlOwner* o, std::int32_t parameterIndex) {
    skin = skinType;
    latching = latch;
    press = pressValue;
    autoRepeat = repeat;
    ringNext = ringMember;
    out.connect(linkListener, linkInput);
    setOwner(o, parameterIndex);
    const CSkinSize size = skinSize(skinType);
    place(x, y, size.width, size.height);
    // Needs ringNext in place, since that picks the flag that is written.
    setOn(initiallyOn);
    defaultVal = latching && initiallyOn ? pressValue : 0.0f;
    learnedController.store(-1, std::memory_order_relaxed);
}

void CImageButton::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.skin, s.latching, s.pressValue, s.initiallyOn, s.autoRepeat, this, s.target,
               s.input, s.owner, s.parameter);
}

void CImageButton::setRingNext(CImageButton* member) {
    // Read before ringNext changes, because the new ring may switch to the other flag, which can
    // hold an old state.
    const bool on = isOn();
    ringNext = member;
    setOn(on);
}

bool CImageButton::isOn() const {
    return ringNext == this ? value.load(std::memory_order_relaxed) != 0.0f
                            : lit.load(std::memory_order_relaxed);
}

void CImageButton::setOn(bool on) {
    if (ringNext == this)
        value.store(on ? 1.0f : 0.0f, std::memory_order_relaxed);
    else
        lit.store(on, std::memory_order_relaxed);
}

template <class F> void CImageButton::forRing(F f) {
    CImageButton* b = this;
    // A ring that never comes back to this button still ends: it cannot hold
    // more members than there are buttons, and none has more than a few.
    for (int guard = 0; b != nullptr && guard < 1000; ++guard) {
        f(*b);
        // A null ringNext ends the walk after this button.
        b = b->ringNext;
        if (b == this) break;
    }
}

float CImageButton::get() {
    if (isStandAlone()) return isOn() ? 1.0f : 0.0f;
    float v = 0.0f;
    // The first lit member counts, starting from this one; with none lit the ring's value is 0.
    bool found = false;
    forRing([&](CImageButton& b) {
        if (!found && b.isOn()) {
            v = b.press;
            found = true;
        }
    });
    return v;
}

void CImageButton::set(float v) {
    if (isStandAlone()) {
        setOn(v != 0.0f);
        requestRedraw();
    } else {
        forRing([v](CImageButton& b) {
            // The match is exact: in a ring with press values 1, 2 and 3, set(2) lights the
            // second, and set(5) turns all of them off but is still sent on.
            b.setOn(b.press == v);
            b.requestRedraw();
        });
    }
    out.send(v);
}

float CImageButton::input(int n, float v) {
    if (n == kSet) set(v);
    return 0.0f;
}

void CImageButton::refresh() {
    if (latching && isStandAlone()) set(get());
}

void CImageButton::leftButtonDown() {
    if (isHidden()) return;
    if (autoRepeat) {
        timer = true;
        repeatCounter = 0;
    }
    // A stand-alone switch sends 1 or 0, not its press value.
    if (latching && isStandAlone()) {
        setOn(!isOn());
        requestRedraw();
        const float v = isOn() ? 1.0f : 0.0f;
        out.send(v);
        reportToHost(v);
        return;
    }
    // The others go dark without sending anything; the listener gets just the press value of the
    // new choice.
    if (latching) {
        forRing([this](CImageButton& b) {
            if (&b == this) return;
            b.setOn(false);
            b.requestRedraw();
        });
        setOn(true);
        requestRedraw();
        out.send(press);
    } else {
        mouseCapture = true;
        captured = true;
        setOn(true);
        requestRedraw();
        // Without auto repeat the listener hears nothing until the button is released inside.
        if (autoRepeat) out.send(press);
    }
    reportToHost(press);
}

void CImageButton::mouseMove(bool inside) {
    // After a lost focus captured is false while mouseCapture may still be true, so moving back
    // inside does not light the button again.
    if (!mouseCapture || !captured) return;
    // Leaving the button also pauses its repeats, because timerTick sends only while it is on.
    if (isOn() != inside) {
        setOn(inside);
        requestRedraw();
    }
}

void CImageButton::leftButtonUp(bool inside) {
    if (autoRepeat) timer = false;
    if (mouseCapture) {
        setOn(false);
        captured = false;
        requestRedraw();
        if (!autoRepeat && inside) out.send(press);
    }
    mouseCapture = false;
}

void CImageButton::timerTick() {
    // The counter must pass 5, so a held button first repeats on the seventh tick, about 140 ms
    // after the press.
    if (isOn() && repeatCounter > kRepeatDelayTicks)
        out.send(press);
    else
        ++repeatCounter;
}

void CImageButton::cancelPress(bool releaseCapture) {
    // A latching button's on state is its setting, not a press in progress.
    if (latching) return;
    captured = false;
    setOn(false);
    // On a lost focus mouseCapture stays set, so the coming button release still ends the press.
    if (releaseCapture) mouseCapture = false;
    requestRedraw();
}

void CImageButton::rightButtonDown(bool ctrlHeld) {
    if (learnable) learnGesture(*this, ctrlHeld);
}

void CImageButton::hide(bool hidden) {
    hiddenFlag.store(hidden, std::memory_order_relaxed);
    requestRedraw();
}

void CImageButton::apply(CSnapshot* s) {
    set(snapshot.adopt(s, CControlSnapshot(defaultVal)).value);
    requestRedraw();
}

CSnapshot* CImageButton::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CImageButton::capture() {
    CControlSnapshot* own = &snapshot.current();
    // Switching does not update the snapshot, so the value is fetched now. The pointer returned is
    // to the slot's current snapshot, not a new copy.
    own->value = get();
    return own;
}

void CImageButton::release(CSnapshot* s) {
    snapshot.release(s);
}

void CImageButton::writeRecord(CRecordWriter& w) {
    // Two four-byte fields, matching recordSize() and the order in readRecord().
    w.f32(isOn() ? 1.0f : 0.0f);
    w.i32(learnedController.load(std::memory_order_relaxed));
}

void CImageButton::writeRecordOf(const CSnapshot* s, CRecordWriter& w) {
    const CControlSnapshot* own = snapshot.as(s);
    // If the slot does not recognise s as its own type, the default value is written instead.
    const float v = own ? own->value : defaultVal;
    // What set(v) would leave lit: a ring member only when v is its press value.
    const bool on = isStandAlone() ? v != 0.0f : press == v;
    w.f32(on ? 1.0f : 0.0f);
    w.i32(learnedController.load(std::memory_order_relaxed));
}

void CImageButton::readRecord(CRecordReader& in) {
    // Both fields are read before either is checked, so a bad value still leaves the reader at the
    // end of the record.
    float v = in.f32();
    const std::int32_t c = in.i32();
    // A damaged state must not put a value that is not a number into a module.
    if (!std::isfinite(v)) v = defaultVal;
    set(v);
    requestRedraw();
    relearn(*this, c);
}
