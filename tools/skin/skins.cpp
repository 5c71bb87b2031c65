/*
 * Draws the control bitmaps of the skin in code and returns them from controlSkins() as a list of
 * pictures, each with its numeric id. Round and irregular controls are painted over the card
 * colour beside a coverage mask, and the mask then decides which pixels become the key colour. Key
 * caps and the padlock are drawn straight onto the card colour and stay opaque, the fader thumbs
 * key only their four corner pixels, and gradients and digits fill their whole rectangle. The
 * drawing functions share no state, so a picture depends only on its arguments; the one order to
 * keep is outline() before keyed().
 */
#include "tools/skin/skins.h"

#include "tools/skin/palette.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace p = palette;

namespace {

constexpr float kPi = 3.14159265f;

// A picture drawn over a card and then keyed: pixels the artwork does not
// cover take the key colour, all others stay opaque. Edges therefore blend
// toward the card the control sits on, never toward the key.
struct CKeyedPicture {
    CCanvas art;
    // Coverage from 0 to 1 sits in the red channel; green and blue stay 0. It has the same size as
    // art, so one pair of device coordinates addresses both.
    CCanvas cover;

    // The mask starts at zero coverage, so a picture whose outline() was never called comes out of
    // keyed() entirely in the key colour.
    CKeyedPicture(int w, int h) : art(w, h, p::kCard), cover(w, h, rgb(0, 0, 0)) {}
    // Records how much of each pixel the opaque outline covers.
    void outline(const Inside& inside) {
        for (int y = 0; y < cover.deviceHeight(); ++y)
            for (int x = 0; x < cover.deviceWidth(); ++x)
                cover.setDevice(x, y, {deviceCoverage(cover, x, y, inside), 0, 0});
    }
    // Works on a copy, so art keeps its blended edges. At the default threshold a pixel covered
    // 0.15 becomes key, while one covered 0.25 keeps its artwork colour at full opacity, card tint
    // included.
    CCanvas keyed(Rgb key, float threshold = 0.2f) const {
        CCanvas out = art;
        for (int y = 0; y < art.deviceHeight(); ++y)
            for (int x = 0; x < art.deviceWidth(); ++x) {
                if (cover.atDevice(x, y).r < threshold) {
                    out.setDevice(x, y, key);
                    continue;
                }
                // An opaque pixel must never read as the key itself.
                Rgb c = out.atDevice(x, y);
                // Black key: a colour whose channels add up to less than 2 is lifted to (1, 2, 4),
                // still almost black but no longer equal to the key.
                if (key.r == 0 && key.g == 0 && key.b == 0 && c.r + c.g + c.b < 2.0f) c = rgb(1, 2, 4);
                // Red key: strong reds get their green raised to 60, so (210, 30, 20) becomes
                // (210, 60, 20).
                if (key.r == 255 && c.r > 200.0f && c.g < 60.0f && c.b < 60.0f) c.g = 60.0f;
                out.setDevice(x, y, c);
            }
        return out;
    }
};

// ---- Knob strip -------------------------------------------------------

// Frame i: the pointer from 150 degrees left of the top (frame 0, lower
// left) to 150 degrees right of it (frame 99, lower right).
float knobAngle(int frame) {
    // The 100 frames span 99 steps of about 3.03 degrees. No frame points exactly up: frame 49 is
    // at about -1.5 degrees and frame 50 at about +1.5.
    return (-150.0f + 300.0f * float(frame) / 99.0f) * kPi / 180.0f;
}

// Paints from the outside in: bezel and track, body, cap, then the pointer, each over the last.
// The outline is the bezel's circle, so everything painted must stay within radius 14. That circle
// spans x 0.5 to 28.5, which leaves column 29 to the key.
CCanvas knobFrame(int frame) {
    // Centre of the 29 visible columns and the 30 rows.
    const float cx = 14.5f, cy = 15.0f;
    const float a = knobAngle(frame);
    CKeyedPicture k(30, 30);
    const float outer = 14.0f;
    auto dist = [=](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); };
    // Zero is straight up and angles grow clockwise, matching knobAngle(). The arguments are
    // swapped and y negated because y runs downward. The jump from +180 to -180 degrees falls at
    // the bottom, inside the gap that the track leaves open.
    auto angleAt = [=](float x, float y) { return std::atan2(x - cx, cy - y); };
    k.outline([=](float x, float y) { return dist(x, y) <= outer; });

    // Bezel with the value track: dark ring, lit from the minimum up to the pointer.
    paint(
        k.art, 0, 0, 29, 29, [=](float x, float y) { return dist(x, y) <= outer; },
        [=](float x, float y) {
            const float d = dist(x, y);
            const float t = angleAt(x, y);
            const bool onTrack =
                d >= 11.4f && d <= 13.6f && t >= -150.0f * kPi / 180.0f && t <= 150.0f * kPi / 180.0f;
            if (!onTrack)
                return mix(rgb(22, 34, 50), rgb(8, 14, 22), std::clamp((y - 2.0f) / 26.0f, 0.0f, 1.0f));
            // The 0.01 radian margin, about half a degree, keeps rounding from leaving the end of
            // the track dark at frame 99.
            if (t <= a + 0.01f) {
                // Brightest on the middle radius of the track, 12.5, and falling to about 0.31 at
                // its edges, 11.4 and 13.6.
                const float glow = 1.0f - std::fabs(d - 12.5f) / 1.6f;
                return mix(rgb(40, 110, 210), rgb(120, 200, 255), std::clamp(glow, 0.0f, 1.0f));
            }
            return rgb(14, 34, 60);
        });
    // Body: brushed dark metal lit from above.
    const float body = 10.6f;
    paint(
        k.art, 0, 0, 29, 29, [=](float x, float y) { return dist(x, y) <= body; },
        [=](float x, float y) {
            const float d = dist(x, y);
            // The outer 1.1 of the body is a dark rim that separates the metal from the lit track
            // around it.
            if (d > body - 1.1f) return rgb(10, 12, 16);
            Rgb c = mix(rgb(92, 100, 112), rgb(30, 34, 42),
                        std::clamp((y - (cy - body)) / (2.0f * body), 0.0f, 1.0f));
            if (d < 7.6f) {
                // The cap dishes in: lit from below.
                c = mix(rgb(38, 42, 50), rgb(70, 76, 88), std::clamp((y - (cy - 7.6f)) / 15.2f, 0.0f, 1.0f));
                if (d > 7.0f) c = rgb(104, 112, 126);
            }
            return c;
        });
    // Pointer line from the cap to the rim, and its dot on the track.
    const float sx = std::sin(a), sy = -std::cos(a);
    line(k.art, cx + sx * 2.5f, cy + sy * 2.5f, cx + sx * 9.2f, cy + sy * 9.2f, 2.2f, rgb(170, 220, 255));
    // The dot reaches radius 12.5 + 1.4 = 13.9, just inside the outline at 14, so keying does not
    // clip it.
    disc(k.art, cx + sx * 12.5f, cy + sy * 12.5f, 1.4f, flat(rgb(200, 235, 255)));
    return k.keyed(p::kRed);
}

CCanvas knobStrip() {
    // One column of 100 frames, 30 rows each: frame f starts at row 30 * f, so frame 99 fills rows
    // 2970 to 2999. A change of frame size or count must be made here, in the copy and in
    // knobFrame() together.
    CCanvas strip(30, 3000);
    for (int f = 0; f < 100; ++f) {
        const CCanvas frame = knobFrame(f);
        strip.copyFrom(frame, 0, 0, 30, 30, 0, 30 * f);
    }
    return strip;
}

// ---- Fader thumbs -----------------------------------------------------

CCanvas thumb(int w, int h) {
    CCanvas t(w, h);
    const float mid = float(h) / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Later tests override earlier ones: the dark bottom and right edges win over the
            // light top and left ones where they meet. The division needs h greater than 1.
            Rgb c = mix(rgb(104, 112, 124), rgb(40, 44, 52), float(y) / float(h - 1));
            if (y == 0 || x == 0) c = rgb(168, 176, 188);
            if (y == h - 1 || x == w - 1) c = rgb(14, 16, 20);
            // Grip grooves above and below the centre line.
            const float dy = std::fabs(float(y) + 0.5f - mid);
            // Every third row counted outward from the middle is darkened. For h = 26 the middle
            // is 13, so rows 9, 6 and 3 above and 16, 19 and 22 below become grooves.
            if (x > 1 && x < w - 2 && dy > 2.0f && int(dy) % 3 == 0 && y > 1 && y < h - 2)
                c = scale(c, 0.55f);
            // For an even height this lights exactly the two middle rows, 12 and 13 when h is 26.
            if (x > 0 && x < w - 1 && dy <= 1.0f) c = rgb(110, 190, 255);
            t.set(x, y, c);
        }
    // Rounded corners: whole pixels of the key, never blended.
    t.set(0, 0, p::kRed);
    t.set(w - 1, 0, p::kRed);
    t.set(0, h - 1, p::kRed);
    t.set(w - 1, h - 1, p::kRed);
    return t;
}

// ---- Keys -------------------------------------------------------------

// A key cap: bevelled face; pressed keys sink and light up blue.
CCanvas keyCap(int w, int h, bool pressed, Rgb around = p::kCard) {
    // Four nested rectangles make the bevel, each covering most of the one before, so their order
    // matters. The second shows only as a strip along the top and left, the third only along the
    // right and bottom. Pressing swaps which strip is the brighter, and that makes the cap look
    // sunk.
    CCanvas c(w, h, around);
    const Rgb faceTop = pressed ? rgb(34, 78, 132) : rgb(76, 84, 98);
    const Rgb faceBottom = pressed ? rgb(18, 48, 88) : rgb(42, 48, 58);
    roundRect(c, 0.0f, 0.0f, float(w), float(h), 2.0f, flat(rgb(4, 6, 10)));
    roundRect(c, 1.0f, 1.0f, float(w) - 1.0f, float(h) - 1.0f, 1.5f,
              flat(pressed ? rgb(12, 30, 56) : rgb(128, 138, 152)));
    roundRect(c, 2.0f, 2.0f, float(w) - 1.0f, float(h) - 1.0f, 1.0f,
              flat(pressed ? rgb(60, 120, 190) : rgb(22, 26, 32)));
    roundRect(c, 2.0f, 2.0f, float(w) - 2.0f, float(h) - 2.0f, 1.0f,
              vertical(2.0f, faceTop, float(h) - 2.0f, faceBottom));
    return c;
}

Rgb glyphColour(bool pressed) {
    return pressed ? rgb(150, 215, 255) : rgb(196, 206, 218);
}

CCanvas playKey(bool on) {
    CCanvas c = keyCap(32, 21, on);
    // A pressed key's symbol moves half a unit right and down along with the cap; the other keys
    // with symbols use the same shift.
    const float d = on ? 0.5f : 0.0f;
    polygon(c, {12.5f + d, 5.5f + d, 21.5f + d, 10.5f + d, 12.5f + d, 15.5f + d}, flat(glyphColour(on)));
    return c;
}

CCanvas stopKey(bool on) {
    CCanvas c = keyCap(32, 21, on);
    const float d = on ? 0.5f : 0.0f;
    roundRect(c, 11.5f + d, 6.0f + d, 20.5f + d, 15.0f + d, 0.8f, flat(glyphColour(on)));
    return c;
}

// Load: a waveform with an arrow into it.
CCanvas loadKey(bool on) {
    CCanvas c = keyCap(32, 21, on);
    const float d = on ? 0.5f : 0.0f;
    const Rgb g = glyphColour(on);
    const float xs[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26};
    const float ys[] = {0, -3, 4, -6, 5, -2, 3, -5, 2, -1, 0};
    // Eleven points give ten segments. Heights are offsets from the middle row 10.5, scaled by
    // 0.75, and negative ones go up: -6 lands at y = 6.
    for (int i = 0; i + 1 < 11; ++i)
        line(c, xs[i] + d, 10.5f + ys[i] * 0.75f + d, xs[i + 1] + d, 10.5f + ys[i + 1] * 0.75f + d, 1.3f, g);
    return c;
}

CCanvas arrowKey(bool up, bool on) {
    CCanvas c = keyCap(11, 12, on);
    // The two triangles mirror each other about y = 6, half the key's height, so up and down look
    // equally placed.
    const float d = on ? 0.5f : 0.0f;
    if (up)
        polygon(c, {2.5f + d, 8.0f + d, 8.5f + d, 8.0f + d, 5.5f + d, 3.5f + d}, flat(glyphColour(on)));
    else
        polygon(c, {2.5f + d, 4.0f + d, 8.5f + d, 4.0f + d, 5.5f + d, 8.5f + d}, flat(glyphColour(on)));
    return c;
}

// Square key with a lamp window: dark, or lit blue.
CCanvas lampKey(bool lit) {
    // The cap is drawn unpressed in both states; only the window tells them apart.
    CCanvas c = keyCap(11, 12, false);
    roundRect(c, 3.0f, 3.5f, 8.0f, 8.5f, 0.8f, flat(rgb(6, 12, 22)));
    if (lit) {
        roundRect(c, 3.0f, 3.5f, 8.0f, 8.5f, 0.8f, flat(rgb(70, 160, 250)));
        roundRect(c, 4.0f, 4.5f, 7.0f, 7.5f, 0.6f, flat(rgb(190, 235, 255)));
    }
    return c;
}

CCanvas plainKey(bool pressed) {
    CCanvas c = keyCap(14, 15, pressed);
    if (pressed) roundRect(c, 4.0f, 5.0f, 10.0f, 10.0f, 1.2f, flat(rgb(80, 160, 240)), 0.55f);
    return c;
}

// Padlock: open and grey when off (faders move apart), closed and lit when on.
CCanvas padlock(bool locked) {
    CCanvas c(11, 12, p::kCard);
    const Rgb body = locked ? rgb(90, 160, 235) : rgb(120, 130, 144);
    const Rgb shackle = locked ? rgb(150, 205, 255) : rgb(150, 158, 170);
    // Closed: both legs enter the body. Open: the shackle is lifted and
    // its left leg stands clear of the body.
    const float top = locked ? 3.6f : 2.4f;
    line(c, 8.0f, top, 8.0f, 6.5f, 1.3f, shackle);
    // The body starts at y = 6. Locked, this leg runs down to 6.5 and is tucked under it; open, it
    // ends at 3.8 and leaves a visible gap.
    line(c, 3.0f, top, 3.0f, locked ? 6.5f : 3.8f, 1.3f, shackle);
    paint(
        c, 0, 0, 10, 5,
        [=](float x, float y) {
            const float dx = x - 5.5f, dy = y - top;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The upper half of a ring with a middle radius of 2.5 and a width of 1.3, so it meets
            // the legs at x = 3 and x = 8 with the same thickness.
            return dy <= 0.0f && d >= 1.85f && d <= 3.15f;
        },
        flat(shackle));
    // Drawn after the shackle so that it hides the ends of the legs.
    roundRect(c, 1.5f, 6.0f, 9.5f, 11.5f, 1.0f, vertical(6.0f, body, 11.5f, scale(body, 0.55f)));
    c.set(5, 8, rgb(8, 14, 24));
    c.set(5, 9, rgb(8, 14, 24));
    return c;
}

// ---- Toggle switch ----------------------------------------------------

CCanvas toggleSwitch(bool down) {
    CKeyedPicture k(27, 38);
    const float cx = 13.5f, cy = 19.0f;
    const float dir = down ? 1.0f : -1.0f;
    const float tipY = cy + dir * 14.0f;
    auto nut = [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 8.5f * 8.5f; };
    auto lever = [=](float x, float y) {
        // Tapered bat from the nut to a ball at the tip.
        const float t = std::clamp((y - cy) / (tipY - cy), 0.0f, 1.0f);
        const float half = 1.6f + 1.0f * t;
        const bool shaft = (y - cy) * dir >= 0.0f && (y - tipY) * dir <= 0.0f && std::fabs(x - cx) <= half;
        const bool ball = (x - cx) * (x - cx) + (y - tipY) * (y - tipY) <= 3.4f * 3.4f;
        return shaft || ball;
    };
    // The same two shapes serve as mask and as paint areas. A part added outside them would be
    // keyed away.
    k.outline([=](float x, float y) { return nut(x, y) || lever(x, y); });
    // Bezel ring and the hex nut face.
    paint(k.art, 0, 0, 26, 37, nut, [=](float, float y) {
        return mix(rgb(120, 128, 140), rgb(22, 26, 32), std::clamp((y - (cy - 8.5f)) / 17.0f, 0.0f, 1.0f));
    });
    disc(k.art, cx, cy, 6.6f, flat(rgb(10, 12, 16)));
    disc(k.art, cx, cy, 5.8f, vertical(cy - 6.0f, rgb(40, 44, 52), cy + 6.0f, rgb(96, 104, 116)));
    disc(k.art, cx, cy, 3.2f, flat(rgb(16, 18, 22)));
    // The lever: chrome, lit from the left.
    paint(k.art, 0, 0, 26, 37, lever, [=](float x, float y) {
        const float t = std::clamp((x - (cx - 3.4f)) / 6.8f, 0.0f, 1.0f);
        Rgb c = mix(rgb(220, 226, 234), rgb(70, 76, 86), t);
        const float along = std::clamp((y - cy) / (tipY - cy), 0.0f, 1.0f);
        return mix(scale(c, 0.7f), c, along);
    });
    disc(k.art, cx - 1.0f, tipY - 1.0f, 1.1f, flat(rgb(250, 252, 255)), 0.8f);
    return k.keyed(p::kBlack);
}

// ---- Lamps ------------------------------------------------------------

CCanvas roundLamp(bool on) {
    CKeyedPicture k(12, 12);
    const float c = 6.0f;
    k.outline([=](float x, float y) { return (x - c) * (x - c) + (y - c) * (y - c) <= 5.6f * 5.6f; });
    disc(k.art, c, c, 5.6f, flat(on ? rgb(24, 70, 140) : rgb(28, 36, 46)));
    disc(k.art, c, c, 4.6f, [=](float x, float y) {
        const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / 4.6f;
        // The factor 1.2 makes the glow reach its full blue at about 83 percent of the lens
        // radius, leaving an even blue rim.
        if (on) return mix(rgb(220, 245, 255), rgb(50, 140, 245), std::clamp(d * 1.2f, 0.0f, 1.0f));
        return mix(rgb(26, 52, 88), rgb(8, 18, 34), std::clamp(d, 0.0f, 1.0f));
    });
    disc(k.art, c - 1.6f, c - 1.8f, 1.2f, flat(rgb(255, 255, 255)), on ? 0.7f : 0.18f);
    return k.keyed(p::kBlack);
}

// The top row stays transparent: it lies on the bottom edge of the slot
// button above the lamp.
CCanvas barLamp(bool on) {
    CKeyedPicture k(11, 6);
    // The mask has square corners although the bezel is rounded, so the small corner gaps show the
    // card colour instead of the key.
    k.outline([](float x, float y) { return x >= 0.5f && x <= 10.5f && y >= 1.0f && y <= 6.0f; });
    roundRect(k.art, 0.5f, 1.0f, 10.5f, 6.0f, 1.2f, flat(on ? rgb(30, 90, 170) : rgb(24, 32, 42)));
    roundRect(k.art, 1.5f, 2.0f, 9.5f, 5.0f, 0.8f,
              on ? vertical(2.0f, rgb(200, 238, 255), 5.0f, rgb(70, 160, 250))
                 : vertical(2.0f, rgb(20, 40, 70), 5.0f, rgb(8, 16, 30)));
    CCanvas out = k.keyed(p::kBlack);
    // Forces the row to the key whatever the mask gave it.
    for (int x = 0; x < 11; ++x) out.set(x, 0, p::kBlack);
    return out;
}

// ---- Digits -----------------------------------------------------------

// Seven segments in an 8 x 11 cell; bit 0..6 = a, b, c, d, e, f, g.
CCanvas digitGlyph(int segments, bool point) {
    CCanvas c(8, 11, p::kBlack);
    const Rgb lit = rgb(96, 178, 255), dark = rgb(10, 22, 42);
    auto seg = [&](int bit, int x0, int y0, int x1, int y1) {
        // Unlit segments are still drawn, in a dark blue, so the whole figure stays faintly
        // visible.
        const Rgb col = (segments >> bit) & 1 ? lit : dark;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) c.set(x, y, col);
    };
    seg(0, 2, 0, 5, 0);
    seg(1, 6, 1, 6, 4);
    seg(2, 6, 6, 6, 9);
    seg(3, 2, 10, 5, 10);
    seg(4, 1, 6, 1, 9);
    seg(5, 1, 1, 1, 4);
    seg(6, 2, 5, 5, 5);
    // The point has its own pixel in the last column, outside every segment, so it can be combined
    // with any pattern.
    c.set(7, 10, point ? lit : p::kBlack);
    return c;
}

// Indexed by the digit's value, in the bit order digitGlyph() reads.
constexpr int kDigitSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// ---- Gradients --------------------------------------------------------

CCanvas verticalGradient(int w, int h, const std::vector<std::pair<float, Rgb>>& stops) {
    // Needs at least one stop and h greater than 1. Stops must rise strictly, since each span is
    // divided by its length, and should run from 0 to 1: a row outside every span falls back to
    // the first colour. With 136 rows and stops at 0 and 0.45, row 27 has t = 0.2 and lies 44
    // percent of the way between them.
    CCanvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const float t = float(y) / float(h - 1);
        Rgb col = stops.front().second;
        for (std::size_t i = 0; i + 1 < stops.size(); ++i)
            if (t >= stops[i].first && t <= stops[i + 1].first)
                col = mix(stops[i].second, stops[i + 1].second,
                          (t - stops[i].first) / (stops[i + 1].first - stops[i].first));
        for (int x = 0; x < w; ++x) c.set(x, y, col);
    }
    return c;
}

CCanvas horizontalGradient(int w, int h, Rgb left, Rgb right) {
    CCanvas c(w, h);
    for (int x = 0; x < w; ++x) {
        // Slow start: the dark end stays dark for a while.
        const float t = std::pow(float(x) / float(w - 1), 1.6f);
        const Rgb col = mix(left, right, t);
        for (int y = 0; y < h; ++y) c.set(x, y, col);
    }
    return c;
}

} // namespace

// Builds every picture afresh on each call. For the two-state controls up to 3035, the off, up or
// unpressed picture has the lower id of its pair.
std::vector<CSkinPicture> controlSkins() {
    std::vector<CSkinPicture> s;
    s.push_back({3000, knobStrip()});
    s.push_back({3002, playKey(false)});
    s.push_back({3003, playKey(true)});
    s.push_back({3004, stopKey(false)});
    s.push_back({3005, stopKey(true)});
    s.push_back({3015, toggleSwitch(false)});
    s.push_back({3016, toggleSwitch(true)});
    s.push_back({3017, arrowKey(true, false)});
    s.push_back({3018, arrowKey(true, true)});
    s.push_back({3019, arrowKey(false, false)});
    s.push_back({3020, arrowKey(false, true)});
    s.push_back({3021, padlock(false)});
    s.push_back({3022, padlock(true)});
    s.push_back({3023, loadKey(false)});
    s.push_back({3024, loadKey(true)});
    s.push_back({3026, lampKey(false)});
    s.push_back({3027, lampKey(true)});
    s.push_back({3028, plainKey(false)});
    s.push_back({3029, plainKey(true)});
    s.push_back(
        {3032, verticalGradient(
                   384, 136, {{0.0f, rgb(130, 186, 245)}, {0.45f, rgb(40, 98, 170)}, {1.0f, rgb(0, 0, 0)}})});
    s.push_back({3034, roundLamp(false)});
    s.push_back({3035, roundLamp(true)});
    s.push_back({3036, thumb(16, 26)});
    s.push_back({3037, thumb(12, 18)});
    s.push_back({3038, CCanvas(25, 200, rgb(255, 255, 255))});
    s.push_back({3039, horizontalGradient(512, 168, rgb(3, 7, 12), rgb(104, 178, 255))});
    s.push_back({3040, verticalGradient(200, 144, {{0.0f, rgb(46, 48, 54)}, {1.0f, rgb(8, 22, 54)}})});
    s.push_back(
        {3041, verticalGradient(
                   200, 144,
                   {{0.0f, rgb(250, 252, 255)}, {0.35f, rgb(150, 158, 172)}, {1.0f, rgb(36, 110, 230)}})});
    // Ids are computed from the digit: 3043 is zero and 3052 is nine, without the point.
    for (int d = 0; d < 10; ++d) s.push_back({3043 + d, digitGlyph(kDigitSegments[d], false)});
    s.push_back({3053, digitGlyph(kDigitSegments[0], true)});
    // Starts at 1 because zero with the point is 3053 above. Digits one to nine take 3055 to 3063,
    // and no picture here has the id 3054.
    for (int d = 1; d < 10; ++d) s.push_back({3054 + d, digitGlyph(kDigitSegments[d], true)});
    // Bit 6 alone lights the middle bar, a minus sign; the next picture, with no bits set, is the
    // blank digit.
    s.push_back({3064, digitGlyph(0x40, false)});
    s.push_back({3065, digitGlyph(0, false)});
    // This pair runs the other way round from the lamps above: lit first, then dark.
    s.push_back({3073, barLamp(true)});
    s.push_back({3074, barLamp(false)});
    return s;
}

} // namespace skin
