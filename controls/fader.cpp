/*
 * Maps a thumb's vertical position to a value, 1 at the top of the travel and 0 at the bottom. A
 * press on the thumb records where it was grabbed, and each mouse move turns the pointer's row
 * back into a value for dragTo. Values are stored before they are sent, so a listener that reads
 * the fader back finds the new one.
 */
#include "controls/fader.h"

#include <algorithm>
#include <climits>

namespace {
// Half the int range leaves room for sums such as t + thumbH.
int truncWide(float v) {
    return truncLimited(v, INT_MIN / 2, INT_MAX / 2);
}
} // namespace

void CFader::initialise(int x, int y, int travel, float defaultValue, int thumbStyle, CListener* linkListener,
                        int linkInput, CControlOwner* o, std::int32_t parameterIndex) {
    notify(linkListener, linkInput, defaultValue);
    // The value is divided by it.
    travelPixels = travel < 1 ? 1 : travel;
    style = thumbStyle;
    if (thumbStyle == kLargeThumb) {
        thumbW = 16;
        thumbH = 26;
    } else if (thumbStyle == kSmallThumb) {
        thumbW = 12;
        thumbH = 18;
    } else {
        thumbW = thumbH = 0;
    }
    defaultVal = defaultValue;
    out.connect(linkListener, linkInput);
    setOwner(o, parameterIndex);
    place(x, y, thumbW, travelPixels + thumbH);
    // Stored without sending: notify above already gave the listener the default.
    store(defaultValue);
}

void CFader::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.travel, s.defaultValue, s.thumbStyle, s.target, s.input, s.owner, s.parameter);
}

void CFader::set(float v) {
    store(v);
    requestRedraw();
    out.send(v);
}

int CFader::thumbTop() const {
    return truncWide((1.0f - current()) * float(travelPixels));
}

void CFader::leftButtonDown(int x, int y) {
    const int t = thumbTop();
    if (x < 0 || x >= thumbW || y < t || y >= t + thumbH) return;
    dragging = true;
    // With travel 100 and value 0.75 the top is at 25, so a press at 30 gives grab 5; moving to 45
    // then gives (100 - 40) / 100 = 0.6.
    grab = truncWide(float(y) - (1.0f - current()) * float(travelPixels));
}

void CFader::mouseMove(int, int y) {
    if (!dragging) return;
    const int a = std::max(0, y - grab);
    dragTo(float(travelPixels - std::min(travelPixels, a)) / float(travelPixels));
}

void CFader::dragTo(float v) {
    store(v);
    out.send(v);
    reportToHost(v);
    requestRedraw();
}

float CFader::wheelTarget(float from, int notches, bool fine) const {
    return hasThumb() ? CContinuousControl::wheelTarget(from, notches, fine) : from;
}

void CFader::readValue(float v) {
    store(v);
    out.send(v);
    requestRedraw();
}
