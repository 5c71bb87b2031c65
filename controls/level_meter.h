#pragma once

#include "controls/meter_feed.h"

// The output level meter's values: the bar heights converted from the peaks
// the signal chain feeds. The audio thread only feeds; the conversion runs
// at the meter's timer on the user-interface thread.
class CLevelMeter {
public:
    static constexpr int kX = 322, kY = 52, kWidth = 40, kHeight = 142;
    static constexpr int kTimerId = 0;
    static constexpr int kTimerMilliseconds = 50;
    // Feeds per conversion below which the timer waits for more.
    static constexpr int kMinimumFeeds = 20;

    explicit CLevelMeter(CMeterFeed& feed) : source(feed), lastCount(feed.count.load()) {}

    // [audio] One output sample pair.
    void feed(float left, float right) { source.add(left, right); }
    // [ui] The 50 ms conversion; true when the bars should be redrawn.
    bool convert();

    // [ui] Shown bar heights, 0..1 is a visible range (not clamped here).
    float levelLeft() const { return shownLeft; }
    float levelRight() const { return shownRight; }

    // log2(1000 x peak) / 10: 1 for a peak of 1.024, 0 for 0.001, 0 for a
    // silent peak.
    static float levelOf(float peak);

private:
    CMeterFeed& source;
    int lastCount;
    float shownLeft = 0.0f;
    float shownRight = 0.0f;
};
