#pragma once

#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "modules/relaxed.h"

// A memoryless soft saturator: gain for quiet parts while full scale stays
// at full scale.
class CDistortion : public CListener, public CLinkSet {
public:
    enum Input { kGain = 1 };

    // [any]
    float input(int n, float v) override;

    // [audio]
    float process(float s) const {
        const float k = drive;
        const float m = s < 0.0f ? -s : s;
        return s * (1.0f + k) / (k * m + 1.0f);
    }
    float driveValue() const { return drive; }

private:
    CRelaxed<float> drive{0.0f};
};
