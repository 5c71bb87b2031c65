#pragma once

#include "controls/control_owner.h"
#include "controls/midi_learn_map.h"
#include "controls/redraw_queue.h"

#include <cstdint>
#include <utility>
#include <vector>

// An owner that records host reports and keeps a real queue and learn map.
class CFakeOwner : public CControlOwner {
public:
    void reportParameterChange(std::int32_t index, float value) override {
        reports.push_back({index, value});
    }
    CRedrawQueue* redrawQueue() override { return &queue; }
    CMidiLearnMap* midiLearnMap() override { return &map; }

    std::vector<std::pair<std::int32_t, float>> reports;
    CRedrawQueue queue;
    CMidiLearnMap map;
};

// Records what a control sends over its link.
class CSink : public CListener {
public:
    float input(int n, float v) override {
        received.push_back({n, v});
        return 0.0f;
    }
    std::vector<std::pair<int, float>> received;
};

// Counts invalidations.
class CCountingSink : public CRedrawSink {
public:
    void invalidate(CControl& c) override { painted.push_back(&c); }
    std::vector<CControl*> painted;
};
