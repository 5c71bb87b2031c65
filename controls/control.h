#pragma once

#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/stored_item.h"

#include <atomic>
#include <cstdint>

class CControlOwner;
class CValueHolder;

// Everything the engine's wiring tells a control; each kind reads the
// fields it has.
struct CControlSetup {
    int x = 0, y = 0;
    CListener* target = nullptr;
    int input = 0;
    CControlOwner* owner = nullptr;
    std::int32_t parameter = -1;
    // Knob and fader.
    float defaultValue = 0.0f;
    int steps = 0;
    int travel = 110;
    int thumbStyle = 0;
    // Image button.
    int skin = 0;
    bool latching = false;
    float pressValue = 0.0f;
    bool initiallyOn = false;
    bool autoRepeat = false;
    // Lamp.
    int lampStyle = 0;
    float matchValue = 1.0f;
    // Digit display.
    int cells = 2;
    int maxDecimals = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    int scale = 1;
};

// A control's pattern value: one float.
struct CControlSnapshot : CSnapshot {
    explicit CControlSnapshot(float v = 0.0f) : value(v) {}
    float value;
};

// What every panel control shares: its panel rectangle, host parameter,
// owner, the redraw request and the MIDI-learn gesture. The view that the
// editor builds around a control only forwards events and draws.
class CControl {
public:
    enum Kind { kImageButton, kLamp, kDigitDisplay, kKnob, kFader };
    static constexpr std::int32_t kNoParameter = -1;

    CControl() = default;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;
    virtual ~CControl() = default;

    // [any]
    virtual Kind kind() const = 0;
    // [ui] The engine's wiring, once.
    virtual void initialise(const CControlSetup& setup) = 0;

    // [any] The value a host parameter sets, for the kinds that hold one.
    virtual CValueHolder* valueHolder() { return nullptr; }
    // [ui] Sends the current value to the module again (kinds with a setting).
    virtual void refresh() {}

    // [any] Queues the window for repainting; nothing while it has no window.
    void requestRedraw();
    // [ui] The editor created (true) or lost (false) this control's window.
    void setWindowOpen(bool open) {
        window.store(open, std::memory_order_release);
        if (open) windowCreated();
    }
    bool windowOpen() const { return window.load(std::memory_order_acquire); }

    // [any] Panel rectangle, host parameter (-1: none) and owner.
    int x() const { return rectLeft; }
    int y() const { return rectTop; }
    int width() const { return rectWidth; }
    int height() const { return rectHeight; }
    std::int32_t parameterIndex() const { return parameter; }
    CControlOwner* owner() const { return engine; }

    // Set while the control sits in the redraw queue.
    std::atomic<bool> redrawQueued{false};

protected:
    void place(int x, int y, int width, int height);
    void setOwner(CControlOwner* o, std::int32_t parameterIndex) {
        engine = o;
        parameter = parameterIndex;
    }
    // [ui] A mouse gesture changed the value: tell the host when there is a parameter.
    void reportToHost(float v);
    // [ui] Right button: Ctrl unlinks every controller of self, otherwise the
    // next controller message is linked to input 1.
    void learnGesture(CListener& self, bool ctrlHeld);
    // [ui] From a stored record: -1 links nothing, a controller number links it.
    void relearn(CListener& self, std::int32_t controller);
    // [ui] Right after the editor created the window.
    virtual void windowCreated() {}
    // [any] Repaints the window now instead of queueing.
    void invalidateNow();

private:
    int rectLeft = 0, rectTop = 0, rectWidth = 0, rectHeight = 0;
    std::int32_t parameter = kNoParameter;
    CControlOwner* engine = nullptr;
    std::atomic<bool> window{false};
};

// Clamps to 0..1 with a value that is not a number taken as 0.
float clampUnit(float v);
// trunc(v) as an int for any float, limited to lo..hi first.
int truncLimited(float v, int lo, int hi);
