#pragma once

#include "controls/control.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/value_holder.h"

#include <atomic>
#include <cstdint>

// Bitmap push button, latching switch or radio ring member. A stand-alone
// button (its ring is itself) keeps its on state as its value (1 or 0), so
// code that reads the value directly sees the switch; a ring member keeps
// its own lit flag and the ring's value is the press value of the member
// that is on.
class CImageButton : public CControl, public CValueHolder, public CStoredItem, public CListener {
public:
    enum Input { kSet = 1 };
    enum Skin : int {
        kPlaySkin = 0,
        kStopSkin = 1,
        kToggleSkin = 2,
        kUpSkin = 3,
        kDownSkin = 4,
        kKeySkin = 5,
        kLoadSkin = 6,
        kLockSkin = 7,
        kLampKeySkin = 8,
    };
    static constexpr int kSkins = 9;
    // Ticks of the 20 ms timer before a held button repeats.
    static constexpr int kRepeatDelayTicks = 5;
    static constexpr int kTimerMilliseconds = 20;
    // Passed as ringNext: a ring of one, which behaves like a radio member.
    static constexpr CImageButton* kRingOfOne = nullptr;

    CImageButton();

    // [any]
    Kind kind() const override { return kImageButton; }
    // [ui] Wiring; ringNext == this makes a stand-alone button.
    void initialise(int x, int y, int skinType, bool latching, float pressValue, bool initiallyOn,
                    bool autoRepeat, CImageButton* ringMember, CListener* linkListener, int linkInput,
                    CControlOwner* owner, std::int32_t parameterIndex = kNoParameter);
    // [ui] From the wiring table; the ring is joined with setRingNext.
    void initialise(const CControlSetup& s) override;
    // [ui] Joins a ring (this: leaves it), keeping the on state.
    void setRingNext(CImageButton* member);

    // [any] Stand-alone: 1 or 0; in a ring: the press value of the member that is on.
    float get() override;
    // [any] Switches (or selects the ring member whose press value is v) and sends v.
    void set(float v) override;
    // [any] Input 1 is set.
    float input(int n, float v) override;
    // [any]
    CValueHolder* valueHolder() override { return this; }
    // [ui] A switch sends its setting again; a press button has none.
    void refresh() override;

    // Mouse and timer, forwarded by the view. [ui]
    void leftButtonDown();
    void mouseMove(bool inside);
    void leftButtonUp(bool inside);
    void timerTick();
    // Capture lost or cancel mode (releaseCapture true), focus lost (false).
    void cancelPress(bool releaseCapture);
    void rightButtonDown(bool ctrlHeld);
    // [ui] Hidden buttons ignore clicks; the editor hides the window.
    void hide(bool hidden);

    // [any]
    bool isOn() const;
    bool isHidden() const { return hiddenFlag.load(std::memory_order_relaxed); }
    bool isCaptured() const { return captured; }
    bool holdsCapture() const { return mouseCapture; }
    bool timerRunning() const { return timer; }
    bool isLatching() const { return latching; }
    bool isStandAlone() const { return ringNext == this; }
    int skinType() const { return skin; }
    float pressValue() const { return press; }
    float defaultValue() const { return defaultVal; }
    const CLink& link() const { return out; }

    // Right-click MIDI learn allowed; the slot buttons clear it.
    bool learnable = true;

    // CStoredItem: switches at once, never morphs. [any]
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    std::int32_t recordSize() override { return 8; }
    void writeRecord(CRecordWriter& out) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;

private:
    void setOn(bool on);
    // Calls f on every ring member, this one first.
    template <class F> void forRing(F f);

    int skin = 0;
    bool latching = false;
    CImageButton* ringNext = this;
    float press = 0.0f;
    float defaultVal = 0.0f;
    bool autoRepeat = false;
    CLink out;
    std::atomic<bool> lit{false};
    std::atomic<bool> hiddenFlag{false};
    bool captured = false;
    bool mouseCapture = false;
    bool timer = false;
    int repeatCounter = 0;
    CSnapshotSlot<CControlSnapshot> snapshot{CSnapshotSlot<CControlSnapshot>::kFresh};
};

// Size of a skin's released picture; 0 x 0 for an unknown skin.
struct CSkinSize {
    int width;
    int height;
};
CSkinSize skinSize(int skinType);
