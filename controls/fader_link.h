#pragma once

#include "controls/continuous_control.h"
#include "controls/roles/listener.h"

#include <atomic>

// Makes the two master volume faders move together while linked. Setting
// the other fader sends its value back here, where it finds no difference,
// so the coupling never oscillates. The follower's move is reported to the
// host like a drag, so its automation keeps in step.
class CFaderLink : public CListener {
public:
    enum Input { kLinked = 1, kLeft = 2, kRight = 3 };

    // [ui] Remembers both faders and their current values; call it again
    // after their values were stored directly (a state read). With a link
    // switch, its value decides (nonzero = linked) instead of input 1.
    void bind(CContinuousControl* left, CContinuousControl* right,
              const std::atomic<float>* linkSwitch = nullptr);
    // [any]
    float input(int n, float v) override;

    // [any]
    bool isLinked() const {
        const std::atomic<float>* s = linkSwitch.load(std::memory_order_relaxed);
        return s ? s->load(std::memory_order_relaxed) != 0.0f : linked.load(std::memory_order_relaxed);
    }

private:
    // One side moved to v: the other follows by the same amount.
    void follow(CContinuousControl* moved, CContinuousControl* other, std::atomic<float>& lastMoved,
                std::atomic<float>& lastOther, float v);

    std::atomic<bool> linked{false};
    std::atomic<const std::atomic<float>*> linkSwitch{nullptr};
    CContinuousControl* leftFader = nullptr;
    CContinuousControl* rightFader = nullptr;
    std::atomic<float> lastLeft{0.0f};
    std::atomic<float> lastRight{0.0f};
};
