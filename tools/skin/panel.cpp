/*
 * Draws the pictures of the instrument panel from the layout and wiring tables: the bare ground
 * with its cards, wells and prints, the pictures for cutouts, a mock-up with the controls in
 * place, and a splash. One drawing routine serves the panel, its cutout layers and the unprinted
 * version, so they differ just in which table entries are let through. The prints come from a
 * single list that is both drawn and handed out, which keeps the reported boxes in step with the
 * pixels. The preview starts from a copy of a panel picture and takes control artwork by number
 * from the skin list; the splash in turn enlarges a part of a preview. Canvases that are compared
 * or copied into each other must be made at the same draw scale.
 */
#include "tools/skin/panel.h"

#include "controls/image_button.h"
#include "editor/panel_layout.h"
#include "engine/wiring_table.h"
#include "tools/skin/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace skin {

namespace p = palette;

namespace {

constexpr float kPi = 3.14159265f;

// These styles serve for measuring as well as drawing: the boxes of labels and marks are worked
// out from their text widths and capital heights, so a change here also moves prints that are
// aligned to a control.
const TextStyle kLabelText{kLabelPixelHeight, 0, false};
const TextStyle kTitleText{10, 1, true};
const TextStyle kSmallText{kSmallMarkPixelHeight, 0, false};
// The outline of a key cap (skins.cpp draws it), where a lamp meets a key.
constexpr Rgb kKeyEdge = rgb(4, 6, 10);
// For the vertical marks. The values equal those of kTitleText, but the two are separate, so
// changing one leaves the other as it is.
const TextStyle kSideText{10, 1, true};

// ---- Control rectangles from the wiring rows --------------------------

CPanelRect rowRect(const CWiringRow& r) {
    // The result is in panel units and covers the whole control, not just its moving part.
    // Underlays, labels and the preview all start from it, so a size changed here shifts all
    // three.
    const CControlSetup& s = r.setup;
    switch (r.kind) {
    case CControl::kKnob:
        return {s.x + 1, s.y, 29, 30};
    case CControl::kFader:
        // The height is the travel plus one thumb, as the thumb's top runs from 0 to travel. With
        // thumbStyle 0 and a travel of 60 that is 86 rows, the thumb filling the last 26 at the
        // lowest value.
        return s.thumbStyle == 0 ? CPanelRect{s.x, s.y, 16, s.travel + 26}
                                 : CPanelRect{s.x, s.y, 12, s.travel + 18};
    case CControl::kImageButton: {
        const CSkinSize size = skinSize(s.skin);
        return {s.x, s.y, size.width, size.height};
    }
    case CControl::kLamp:
        return s.lampStyle == 1 ? CPanelRect{s.x, s.y, 11, 6} : CPanelRect{s.x, s.y, 12, 12};
    case CControl::kDigitDisplay:
        // A cell is 8 by 11 before scaling; the extra 3 columns and 2 rows leave room for the
        // frame. Three cells at scale 1 give 27 by 13.
        return {s.x, s.y, s.cells * 8 * s.scale + 3, 11 * s.scale + 2};
    }
    // A kind that the switch does not name gets an empty rectangle at the origin.
    return {};
}

// Calls f with the row and its rectangle in table order, leaving hidden rows out. Passes that use
// it agree on which controls exist, and where rows overlap the later one is drawn on top.
template <class F> void eachShownRow(F f) {
    std::size_t n = 0;
    const CWiringRow* rows = wiringRows(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!rows[i].hidden) f(rows[i], rowRect(rows[i]));
}

// ---- Ground -----------------------------------------------------------

// A small fixed-seed hash: the grain of the ground, the same every run.
float grain(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the large products give the same bits on every
    // platform; signed overflow would not be defined.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits become a value from -0.5 to 0.5, centred on zero so that the grain does not
    // shift the average brightness.
    return float(h & 0xffff) / 65535.0f - 0.5f;
}

// Fades from kGround in the top row to kGroundLow in the bottom row and adds the grain. Dividing
// by height - 1 makes the last row reach exactly 1, so the canvas needs at least two rows.
void ground(CCanvas& c) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float t = float(y) / float(c.height() - 1);
            Rgb g = mix(p::kGround, p::kGroundLow, t);
            // Fine horizontal brushing: streaks of a few pixels.
            const float n = grain(x / 3, y) * 2.2f + grain(x, y) * 1.0f;
            // x / 3 repeats one value over three pixels, which makes the streaks. n stays within
            // 1.1 + 0.5 = 1.6 either way and the blue part within 2.08, so even the darkest ground
            // of 3, 6, 11 keeps its channels above zero.
            g = {g.r + n, g.g + n, g.b + n * 1.3f};
            c.set(x, y, g);
        }
}

// ---- Logotype -----------------------------------------------------------

// "VORNIX" drawn from strokes; h is the letter height.
struct Stroke {
    float ax, ay, bx, by;
};

// Gives the signed distance from (x, y) to the edge of the lettering whose top-left is (x0, y0):
// negative inside a stroke, positive outside. It takes the nearest centre line of all strokes and
// subtracts half the stroke width at the end. One function therefore serves both the filled
// letters and the glow around them.
float logoDistance(float x, float y, float h, float x0, float y0) {
    const float s = 0.17f * h;
    const float H = h - s;
    // Maps letter units to panel coordinates, with v from 0 at the top to 1 at the bottom. Centre
    // lines are inset by half a stroke, so the strokes' outer edges land on y0 and y0 + h. For h =
    // 19 the stroke is 3.23 wide and one unit is 15.77 pixels.
    auto P = [&](float u, float v, float& px, float& py) {
        px = x0 + s * 0.5f + u * H;
        py = y0 + s * 0.5f + v * H;
    };
    float best = 1e9f;
    auto seg = [&](float u0, float v0, float u1, float v1) {
        float ax, ay, bx, by;
        P(u0, v0, ax, ay);
        P(u1, v1, bx, by);
        best = std::min(best, segmentDistance(x, y, ax, ay, bx, by));
    };
    // The pen is the left edge of the current letter in letter units. After a letter it moves on
    // by that letter's width and the gap; these widths are repeated in logoWidth and have to
    // change there too.
    float pen = 0.0f;
    const float gap = 0.44f;
    // V
    seg(pen, 0, pen + 0.42f, 1);
    seg(pen + 0.42f, 1, pen + 0.84f, 0);
    pen += 0.84f + gap;
    {
        // O: an ellipse ring.
        float cx, cy;
        P(pen + 0.42f, 0.5f, cx, cy);
        const float rx = 0.42f * H, ry = 0.5f * H;
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The ring distance is an approximation: the scaled radius is 1 on the ellipse, and its
        // difference from 1 is turned into pixels by the smaller radius. That is exact outward
        // along the sideways axis and too small along the upright one, so the ring comes out
        // thicker at top and bottom. The factor 0.95 thickens it slightly towards the inside.
        best = std::min(best, std::fabs(r - 1.0f) * std::min(rx, ry) * (r > 1.0f ? 1.0f : 0.95f));
        pen += 0.84f + gap;
    }
    // R: stem, bowl, leg.
    seg(pen, 0, pen, 1);
    seg(pen, 0, pen + 0.36f, 0);
    seg(pen, 0.54f, pen + 0.36f, 0.54f);
    {
        float cx, cy;
        P(pen + 0.36f, 0.27f, cx, cy);
        const float rr = 0.27f * H;
        // Limiting the circle to points right of its centre leaves the half that forms the bowl.
        // Its radius of 0.27 about v = 0.27 makes it meet the two bars at v = 0 and v = 0.54.
        if (x >= cx)
            best = std::min(best, std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - rr));
    }
    seg(pen + 0.30f, 0.54f, pen + 0.66f, 1);
    pen += 0.66f + gap;
    // N
    seg(pen, 1, pen, 0);
    seg(pen, 0, pen + 0.68f, 1);
    seg(pen + 0.68f, 1, pen + 0.68f, 0);
    pen += 0.68f + gap;
    // I
    seg(pen, 0, pen, 1);
    // The letter is a single upright with no width of its own, so the pen moves on by the gap
    // alone; logoWidth counts it as 0.0.
    pen += gap;
    // X
    seg(pen, 0, pen + 0.76f, 1);
    seg(pen + 0.76f, 0, pen, 1);
    return best - s * 0.5f;
}

// Sums the six letter widths and five gaps, 5.98 units in all, and adds one stroke for the two
// half strokes at the ends. For h = 46 that is 7.82 + 5.98 * 38.18, about 236 pixels.
float logoWidth(float h) {
    const float s = 0.17f * h;
    return s + (0.84f + 0.84f + 0.66f + 0.68f + 0.0f + 0.76f + 5 * 0.44f) * (h - s);
}

void logotype(CCanvas& c, float x0, float y0, float h) {
    const float w = logoWidth(h);
    const int bx0 = int(x0) - 4, by0 = int(y0) - 4, bx1 = int(x0 + w) + 4, by1 = int(y0 + h) + 4;
    // A soft blue glow behind the letters.
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            // Measured at the pixel centre. The opacity is 0.22 at the letter edge and falls in a
            // straight line to zero at a quarter of the letter height, so for h = 19 it is 0.11 at
            // 2.375 pixels out.
            const float d = logoDistance(float(x) + 0.5f, float(y) + 0.5f, h, x0, y0);
            if (d > 0.0f && d < 0.25f * h) c.blend(x, y, rgb(40, 120, 230), 0.22f * (1.0f - d / (0.25f * h)));
        }
    // Painted after the glow, so the anti-aliased letter edges mix with the glow and not with the
    // bare ground.
    paint(
        c, bx0, by0, bx1, by1, [=](float x, float y) { return logoDistance(x, y, h, x0, y0) <= 0.0f; },
        vertical(y0, rgb(240, 246, 255), y0 + h, rgb(96, 166, 240)));
}

// ---- Cards, wells ------------------------------------------------------

void card(CCanvas& c, const CPanelSection& s) {
    const CPanelRect r = s.rect;
    // Shadow one pixel down and right, then the card with its edge.
    c.fill(r.x + 1, r.y + 1, r.width, r.height, p::kCardShadow);
    // Each fill covers most of the one before it. What stays of the shadow is one column on the
    // right and one row below; what stays of the edge is a one-pixel border.
    c.fill(r.x, r.y, r.width, r.height, p::kCardEdge);
    c.fill(r.x + 1, r.y + 1, r.width - 2, r.height - 2, p::kCard);
    // Darkens the bottom and right borders, which leaves the brighter edge colour on the top and
    // left, as if lit from there.
    for (int x = r.x + 1; x < r.right() - 1; ++x) c.set(x, r.bottom() - 1, rgb(17, 42, 70));
    for (int y = r.y + 1; y < r.bottom() - 1; ++y) c.set(r.right() - 1, y, rgb(17, 42, 70));
    // Header bar with the title.
    for (int y = r.y + 1; y <= r.y + 10; ++y) {
        // The ten header rows run from 0 / 9 to 9 / 9, so both end colours are reached exactly.
        const Rgb band = mix(p::kHeaderTop, p::kHeaderBottom, float(y - r.y - 1) / 9.0f);
        for (int x = r.x + 1; x < r.right() - 1; ++x) c.set(x, y, band);
    }
    // Comes after the gradient because it replaces the header's first row with a highlight. The
    // dark line goes into the row just below the header.
    for (int x = r.x + 1; x < r.right() - 1; ++x) {
        c.set(x, r.y + 1, rgb(52, 104, 160));
        c.set(x, r.y + 11, rgb(6, 14, 24));
    }
}

// A recessed frame just outside a display window, dark inside.
void well(CCanvas& c, const CPanelWell& w) {
    const CPanelRect r = w.rect;
    // Two rings are set outside the window rectangle, one and two pixels out, dark at the top and
    // left and light at the bottom and right, so the window looks sunk in. A well therefore needs
    // two free pixels on every side.
    for (int x = r.x - 2; x < r.right() + 2; ++x) {
        c.set(x, r.y - 2, rgb(4, 9, 16));
        c.set(x, r.bottom() + 1, rgb(44, 76, 112));
    }
    for (int y = r.y - 2; y < r.bottom() + 2; ++y) {
        c.set(r.x - 2, y, rgb(4, 9, 16));
        c.set(r.right() + 1, y, rgb(44, 76, 112));
    }
    for (int x = r.x - 1; x < r.right() + 1; ++x) {
        c.set(x, r.y - 1, p::kWellDark);
        c.set(x, r.bottom(), rgb(30, 56, 88));
    }
    for (int y = r.y - 1; y < r.bottom() + 1; ++y) {
        c.set(r.x - 1, y, p::kWellDark);
        c.set(r.right(), y, rgb(30, 56, 88));
    }
    c.fill(r.x, r.y, r.width, r.height, w.kind == CPanelWellKind::kPatternGrid ? rgb(3, 8, 16) : p::kWell);
    if (w.kind == CPanelWellKind::kLevelMeter) {
        // The meter paints its two bars; the strip between them shows a
        // scale: one tick per 6 dB from the top (0 dB) down.
        const int barTop = r.y + 2, barHeight = r.height - 4;
        // The strip is the middle fifth. At a width of 25 it covers columns 10 to 14, between the
        // two bars that previewDisplays draws in columns 0 to 9 and 15 to 24.
        const int x0 = r.x + 2 * r.width / 5, x1 = r.x + 3 * r.width / 5;
        c.fill(x0, r.y, x1 - x0, r.height, rgb(6, 12, 22));
        for (int k = 0; k <= 9; ++k) {
            // Level is a logarithmic scale on which a factor of 1000 comes to about 0.997 and one
            // step of 6 dB takes off nearly 0.1. With a bar height of 100, k = 0 lands on the top
            // row, k = 1 on row 10 and k = 9 on row 90, so the ten ticks are almost evenly spaced
            // and stay within the bar.
            const float level = std::log2(1000.0f * std::pow(10.0f, -6.0f * float(k) / 20.0f)) / 10.0f;
            const int y = barTop + int(float(barHeight) * (1.0f - level));
            const int inset = k % 2 == 0 ? 1 : 2;
            for (int x = x0 + inset; x < x1 - inset; ++x) c.set(x, y, k == 0 ? p::kBright : rgb(52, 92, 140));
        }
    }
}

// ---- Labels and icons ---------------------------------------------------

// An oscillator shape in a 10 x 6 box whose top-left is (x, y).
void icon(CCanvas& c, float x, float y, CPanelIcon kind) {
    const Rgb col = p::kMark;
    const float w = 9.0f, h = 6.0f, lw = 1.0f;
    // Takes points as fractions of the box, with v growing downwards, so 0 is the crest of a wave
    // and 1 its trough.
    auto seg = [&](float u0, float v0, float u1, float v1) {
        line(c, x + u0 * w, y + v0 * h, x + u1 * w, y + v1 * h, lw, col);
    };
    switch (kind) {
    case CPanelIcon::kSine:
        for (int i = 0; i < 12; ++i) {
            const float u0 = float(i) / 12.0f, u1 = float(i + 1) / 12.0f;
            seg(u0, 0.5f - 0.5f * std::sin(u0 * 2.0f * kPi), u1, 0.5f - 0.5f * std::sin(u1 * 2.0f * kPi));
        }
        break;
    case CPanelIcon::kSquare:
        seg(0, 0, 0.5f, 0);
        seg(0.5f, 0, 0.5f, 1);
        seg(0.5f, 1, 1, 1);
        break;
    case CPanelIcon::kSaw:
        seg(0, 1, 1, 0);
        seg(1, 0, 1, 1);
        break;
    case CPanelIcon::kTriangle:
        seg(0, 1, 0.5f, 0);
        seg(0.5f, 0, 1, 1);
        break;
    case CPanelIcon::kRandom: {
        const float v[] = {0.6f, 0.0f, 1.0f, 0.3f};
        for (int i = 0; i < 4; ++i) {
            seg(float(i) / 4.0f, v[i], float(i + 1) / 4.0f, v[i]);
            // Joins a level to the next by an upright; the last level has none after it, and the
            // check also keeps v[i + 1] inside the array.
            if (i < 3) seg(float(i + 1) / 4.0f, v[i], float(i + 1) / 4.0f, v[i + 1]);
        }
        break;
    }
    case CPanelIcon::kNone:
        break;
    }
}

// Scale ticks beside a fader (left of its window), one per tenth of travel.
void faderTicks(CCanvas& c, const CWiringRow& row, const CPanelRect& r) {
    const int thumbH = row.setup.thumbStyle == 0 ? 26 : 18;
    for (int k = 0; k <= 10; ++k) {
        // Ticks mark where the middle of the thumb stands, hence the half thumb height. With
        // thumbStyle 0 and a travel of 50, k = 5 lies 13 + 25 = 38 rows below the top. k = 0 is
        // the highest value, as the thumb moves down when the value falls.
        const int y = r.y + thumbH / 2 + row.setup.travel * k / 10;
        const int len = k % 5 == 0 ? 3 : 2;
        for (int x = r.x - len; x < r.x; ++x) c.set(x, y, k == 0 ? p::kMark : rgb(58, 96, 140));
    }
}

// Draws what belongs to the ground beneath a control. It has to come after the cards and wells,
// whose fills would cover it.
void controlUnderlay(CCanvas& c, const CWiringRow& row, const CPanelRect& r) {
    switch (row.kind) {
    case CControl::kDigitDisplay:
        // The display paints its cells and frame; a dark recess shows round it.
        c.fill(r.x, r.y, r.width, r.height, rgb(0, 0, 0));
        for (int x = r.x - 1; x <= r.right(); ++x) c.set(x, r.bottom(), rgb(30, 54, 84));
        for (int y = r.y - 1; y <= r.bottom(); ++y) c.set(r.right(), y, rgb(30, 54, 84));
        break;
    case CControl::kFader:
        faderTicks(c, row, r);
        break;
    case CControl::kLamp:
        // A bar lamp that shares its top row with a key above shows the
        // key's bottom edge there.
        if (row.setup.lampStyle == 1)
            for (int x = r.x; x < r.right(); ++x) c.set(x, r.y, kKeyEdge);
        break;
    default:
        break;
    }
}

} // namespace

// ---- Prints ------------------------------------------------------------

namespace {

// A print with what drawing it takes.
struct Print {
    CPrint shown;
    TextStyle style;
    // Text: the top-left of its capitals; vertical text: its centre; icon:
    // the control's top-left.
    int x, y;
    bool vertical = false;
    CPanelIcon icon = CPanelIcon::kNone;
};

Print textPrint(std::string text, int x, int y, const TextStyle& style, Rgb colour,
                CPanelCutout cutout = CPanelCutout::kNone) {
    // The box is measured before the text is moved into the result; in the other order the width
    // would be taken from a moved-from string.
    const CPanelRect box{x, y, textWidth(text, style), capHeight(style)};
    return {{std::move(text), box, colour, cutout}, style, x, y};
}

// Builds the list in drawing order: heading, section titles, control icons or labels, then marks.
// Entries of every cutout layer are included, and the caller filters them by their cutout.
std::vector<Print> prints() {
    std::vector<Print> out;
    out.push_back(textPrint("LOOP RESONATOR", 136, 14, TextStyle{10, 2, false}, p::kDim));
    std::size_t n = 0;
    const CPanelSection* sections = panelSections(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CPanelRect r = sections[i].rect;
        // Centres the capitals in the ten header rows: a capital height of 7 gives (10 - 7) / 2 =
        // 1, so they start in the header's second row.
        out.push_back(textPrint(sections[i].title, r.x + 5, r.y + 1 + (10 - capHeight(kTitleText)) / 2,
                                kTitleText, p::kTitle));
    }
    eachShownRow([&](const CWiringRow& row, const CPanelRect& r) {
        // An icon takes the place of a label: a row that has both shows just the icon, and one
        // with neither adds nothing.
        if (row.icon != CPanelIcon::kNone) {
            // The strokes drawn for this entry start 1.5 to the right and 8.5 above the control,
            // span 9 by 6 and are one pixel wide. With their round ends they reach from x + 1 to x
            // + 11 and from y - 9 to y - 2, which this 11 by 8 box holds.
            Print icon{{"", {r.x + 1, r.y - 9, 11, 8}, p::kMark, row.cutout}, kLabelText, r.x, r.y};
            icon.icon = row.icon;
            out.push_back(icon);
        } else if (row.label) {
            const CPanelRect box =
                labelBox(r, textWidth(row.label, kLabelText), capHeight(kLabelText), row.labelPlace);
            out.push_back(textPrint(row.label, box.x, box.y, kLabelText,
                                    row.kind == CControl::kLamp ? p::kMark : p::kLabel, row.cutout));
        }
    });
    const CPanelMark* marks = panelMarks(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CPanelMark& m = marks[i];
        if (m.align == CMarkAlign::kVertical) {
            // The text is turned, so its width becomes the height of the box and the capital
            // height its width. For a width of 40 the rows run from m.y - 19 to m.y + 20.
            const int w = textWidth(m.text, kSideText), cap = capHeight(kSideText);
            Print turned{{m.text, {m.x - cap / 2, m.y + w / 2 - w + 1, cap, w}, p::kDim, m.cutout},
                         kSideText,
                         m.x,
                         m.y};
            turned.vertical = true;
            out.push_back(turned);
            continue;
        }
        const bool header = m.align == CMarkAlign::kHeader;
        const TextStyle& style = header                          ? kTitleText
                                 : m.align == CMarkAlign::kSmall ? kSmallText
                                                                 : kLabelText;
        const CPanelRect box = markBox(m.x, m.y, textWidth(m.text, style), capHeight(style), m.align);
        out.push_back(textPrint(m.text, box.x, box.y, style, header ? p::kTitle : p::kLabel, m.cutout));
    }
    return out;
}

void draw(CCanvas& c, const Print& pr) {
    if (pr.icon != CPanelIcon::kNone)
        icon(c, float(pr.x) + 1.5f, float(pr.y) - 8.5f, pr.icon);
    else if (pr.vertical)
        verticalText(c, pr.x, pr.y, pr.shown.text, pr.style, pr.shown.colour);
    else
        text(c, pr.x, pr.y, pr.shown.text, pr.style, pr.shown.colour);
}

// What the panel shows while the control of layer is shown (kNone: what
// it always shows), with or without its texts and icons.
CCanvas drawPanel(CPanelCutout layer, bool printed) {
    // Entries without a cutout appear in every layer. With layer kNone nothing else passes, which
    // leaves the common panel.
    auto belongs = [layer](CPanelCutout c) { return c == CPanelCutout::kNone || c == layer; };
    CCanvas c(kPanelPictureWidth, kPanelPictureHeight);
    ground(c);
    // Logotype top left above the master section.
    logotype(c, 9.0f, 7.0f, 19.0f);
    std::size_t n = 0;
    const CPanelSection* sections = panelSections(n);
    for (std::size_t i = 0; i < n; ++i) card(c, sections[i]);
    const CPanelWell* wells = panelWells(n);
    for (std::size_t i = 0; i < n; ++i) well(c, wells[i]);
    eachShownRow([&](const CWiringRow& row, const CPanelRect& r) {
        if (belongs(row.cutout)) controlUnderlay(c, row, r);
    });
    // Prints go on last, so neither a fill nor an underlay can cover them.
    if (printed)
        for (const Print& pr : prints())
            if (belongs(pr.shown.cutout)) draw(c, pr);
    return c;
}

CCanvas crop(const CCanvas& c, const CPanelRect& r) {
    // The new canvas takes the draw scale in force now, while c keeps its own. They must be equal
    // for the copy, so the scale may not change between drawing and cropping.
    CCanvas out(r.width, r.height);
    out.copyFrom(c, r.x, r.y, r.width, r.height, 0, 0);
    return out;
}

// The box around every pixel where a and b differ, as written (whole
// channel values); empty when they are the same.
CPanelRect difference(const CCanvas& a, const CCanvas& b) {
    // Compares the rounded bitmaps, so float differences that vanish in rounding do not count. The
    // box is therefore in device pixels, unlike the panel rectangles elsewhere. b has to be at
    // least as large as a, because a's size drives the loops.
    const vx::gui::CBitmap pa = a.toBitmap(), pb = b.toBitmap();
    int x0 = pa.width(), y0 = pa.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x)
            if (pa.pixel(x, y) != pb.pixel(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 if no pixel differed. Differences at (5, 3) and (9, 4) give a box at 5, 3
    // that is 5 wide and 2 high, as both ends are included.
    return x1 < 0 ? CPanelRect{} : CPanelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace

CCanvas panelPicture() {
    return drawPanel(CPanelCutout::kNone, true);
}

// Redraws the whole panel for each place, crops the place's rectangle from it and compares the
// whole with the given panel. The comparison also finds changes outside the crop. The panel should
// be a picture drawn with layer kNone at the current scale, or the box will hold unrelated
// differences.
std::vector<CCutoutPicture> cutoutPictures(const CCanvas& panel) {
    std::vector<CCutoutPicture> out;
    std::size_t n = 0;
    const CPanelCutoutPlace* places = panelCutouts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CCanvas whole = drawPanel(places[i].cutout, true);
        out.push_back({places[i], crop(whole, places[i].rect), difference(whole, panel)});
    }
    return out;
}

std::vector<CPrint> panelPrints() {
    std::vector<CPrint> out;
    for (const Print& pr : prints()) out.push_back(pr.shown);
    return out;
}

CCanvas panelUnprinted(CPanelCutout layer) {
    return drawPanel(layer, false);
}

// ---- Preview -------------------------------------------------------------

namespace {

// Searches by id and returns a reference into the caller's list, so the list must outlive its use.
// An unknown id yields a shared empty canvas.
const CCanvas& find(const std::vector<CSkinPicture>& skins, int id) {
    for (const CSkinPicture& s : skins)
        if (s.id == id) return s.picture;
    static const CCanvas none;
    return none;
}

void blit(CCanvas& dst, const CCanvas& src, int sx, int sy, int w, int h, int dx, int dy, const Rgb* key) {
    // Cuts the size down to what the source has from (sx, sy) on, so a control larger than its
    // artwork does not read past it.
    dst.copyFrom(src, sx, sy, std::min(w, src.width() - sx), std::min(h, src.height() - sy), dx, dy, key);
}

void frame3d(CCanvas& c, int x, int y, int w, int h, Rgb tl, Rgb br) {
    for (int i = x; i < x + w; ++i) {
        c.set(i, y, tl);
        c.set(i, y + h - 1, br);
    }
    for (int j = y; j < y + h; ++j) {
        c.set(x, j, tl);
        c.set(x + w - 1, j, br);
    }
    // The two corners where the colours meet both end in br. The upright loop has just put tl in
    // the lower left one, so these lines have to follow the loops.
    c.set(x + w - 1, y, br);
    c.set(x, y + h - 1, br);
}

// Indexed by the button's skin number, 0 to 8, then by its state: the first id is off, the second
// on. The order of the pairs must follow the skin numbers.
constexpr int kButtonSkins[9][2] = {{3002, 3003}, {3004, 3005}, {3015, 3016}, {3017, 3018}, {3019, 3020},
                                    {3028, 3029}, {3023, 3024}, {3021, 3022}, {3026, 3027}};

// Fills the wells with made-up content so that the displays look in use. The formulas are fixed,
// so the picture is the same every time.
void previewDisplays(CCanvas& c, const std::vector<CSkinPicture>& skins) {
    std::size_t n = 0;
    const CPanelWell* wells = panelWells(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CPanelRect r = wells[i].rect;
        switch (wells[i].kind) {
        case CPanelWellKind::kInfoLine:
            frame3d(c, r.x, r.y, r.width, r.height, rgb(51, 51, 51), rgb(208, 208, 208));
            c.fill(r.x + 1, r.y + 1, r.width - 2, r.height - 2, rgb(0, 16, 41));
            text(c, r.x + 3, r.y + 5, "Playing: Demo Loop.wav  (120.0 BPM, 4 beats)", TextStyle{13, 0, false},
                 rgb(83, 146, 215));
            break;
        case CPanelWellKind::kWaveform: {
            c.fill(r.x, r.y, r.width, r.height, rgb(12, 24, 39));
            const CCanvas& g = find(skins, 3039);
            for (int x = 0; x < r.width; ++x) {
                // Two sines of different pitch shape the bursts, and the decay restarts every 48
                // columns like a struck note. The half height comes to between 2 and 57 rows.
                const float env = std::fabs(std::sin(float(x) * 0.21f) * std::sin(float(x) * 0.043f)) *
                                  std::exp(-float(x % 48) / 30.0f);
                const int half = int(env * 55.0f) + 2;
                const int cursor = 250;
                for (int y = r.height / 2 - half; y < r.height / 2 + half; ++y) {
                    // Left of the cursor the columns come from the right end of the picture, right
                    // of it from the left end. Column 249 takes the last one, column 250 the first
                    // and column 300 number 50.
                    const int gx = x < cursor ? g.width() - cursor + x : x - cursor;
                    c.set(r.x + x, r.y + y, g.at(std::clamp(gx, 0, g.width() - 1), y));
                }
            }
            // The lines lie over the waveform. At a width of 400 they fall on columns 50, 101, 152
            // and so on to 356: seven lines that part the display into eight fields.
            for (int x = r.width / 8; x < r.width; x += r.width / 8 + 1)
                for (int y = 0; y < r.height; ++y) c.set(r.x + x, r.y + y, rgb(26, 64, 106));
            break;
        }
        case CPanelWellKind::kLevelMeter: {
            const CCanvas& lit = find(skins, 3041);
            const CCanvas& unlit = find(skins, 3040);
            const int w = r.width, h = r.height;
            const float levels[2] = {0.78f, 0.7f};
            for (int b = 0; b < 2; ++b) {
                const int x0 = b == 0 ? 0 : 3 * w / 5;
                frame3d(c, r.x + x0, r.y, 2 * w / 5, h, rgb(56, 56, 56), rgb(119, 119, 119));
                frame3d(c, r.x + x0 + 1, r.y + 1, 2 * w / 5 - 2, h - 2, rgb(0, 0, 0), rgb(102, 102, 102));
                // The first lit row, counted from the meter's top inside a two-pixel frame. For h
                // = 64 and a level of 0.78 it is 62 - 46.8, cut to 15, so rows 15 to 61 are lit.
                const int top = int(float(h - 2) - float(h - 4) * levels[b]);
                for (int y = 2; y < h - 2; ++y)
                    for (int x = x0 + 2; x < x0 + 2 * w / 5 - 2; ++x)
                        c.set(r.x + x, r.y + y, y >= top ? lit.at(x, y) : unlit.at(x, y));
            }
            break;
        }
        case CPanelWellKind::kPatternGrid: {
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    blit(c, find(skins, x == 1 && y == 0 ? 3027 : 3026), 0, 0, 11, 12, r.x + 15 * x,
                         r.y + 15 * y, nullptr);
            break;
        }
        case CPanelWellKind::kKeyStrip: {
            c.fill(r.x, r.y, r.width, r.height, rgb(0, 0, 0));
            const int rowH = 7;
            for (int k = 0; k * rowH < r.height; ++k) {
                // Keys are counted from the bottom, seven rows each, starting at note 48. The
                // remainder by 12 picks the black keys, and k = 12 is note 60, which gets its own
                // colour.
                const int note = (48 + k) % 12;
                const bool black = note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
                const int y1 = r.bottom() - 1 - k * rowH, y0 = y1 - rowH + 1;
                const int xr = black ? 12 : 19;
                const Rgb col = (48 + k) == 60 ? rgb(100, 156, 219)
                                : black        ? rgb(0, 0, 0)
                                               : rgb(221, 221, 221);
                for (int y = std::max(y0, r.y + 1); y <= y1 && y < r.bottom() - 1; ++y)
                    for (int x = r.x + 1; x < r.x + xr; ++x) c.set(x, y, col);
                if (!black)
                    for (int x = r.x + 1; x < r.x + 19; ++x) c.set(x, std::max(y1, r.y + 1), rgb(68, 68, 68));
            }
            frame3d(c, r.x, r.y, 20, r.height, rgb(17, 17, 17), rgb(102, 102, 102));
            break;
        }
        case CPanelWellKind::kSequencer: {
            c.fill(r.x, r.y, r.width, r.height, rgb(0, 16, 41));
            for (int y = r.height - 1; y >= 0; y -= 7)
                for (int x = 0; x < r.width; ++x) c.set(r.x + x, r.y + y, rgb(17, 35, 53));
            for (int s = 0; s < 128; ++s) {
                // A step takes three columns: two for the note and the third for this line. The
                // line is brighter after every sixteenth step, first at s = 15 in column 47. All
                // 128 steps need 384 columns.
                const int x = 2 + 3 * s;
                for (int y = 0; y < r.height; ++y)
                    c.set(r.x + x, r.y + y, (s + 1) % 16 == 0 ? rgb(26, 64, 106) : rgb(17, 35, 53));
                const int notes[8] = {60, 60, 63, 67, 65, 60, 58, 62};
                const int note = notes[(s / 8) % 8];
                // Counts seven rows per semitone up from the bottom, starting at note 48. Note 60
                // begins 90 rows above the lower end. Each note lasts eight steps, so the eight
                // notes play twice over the 128 steps.
                const int cy0 = r.height - (note - 48 + 1) * 7 + 1;
                for (int y = cy0; y < cy0 + 7; ++y)
                    for (int xx = 3 * s; xx < 3 * s + 2; ++xx)
                        c.set(r.x + xx, r.y + y, s == 40 ? rgb(108, 162, 211) : rgb(40, 102, 170));
            }
            break;
        }
        case CPanelWellKind::kCurve: {
            const CCanvas& g = find(skins, 3032);
            for (int x = 0; x < r.width; ++x) {
                const float v = 0.5f + 0.3f * std::sin(float(x) / 60.0f) * std::cos(float(x) / 23.0f);
                // v stays between 0.2 and 0.8, and the six rows held back keep the line off the
                // frame. At a height of 106, v = 0.5 gives row 53.
                const int cy = int((1.0f - v) * float(r.height - 6)) + 3;
                for (int y = 0; y < r.height; ++y)
                    c.set(r.x + x, r.y + y, y >= cy ? g.at(x, y) : rgb(0, 16, 41));
                c.set(r.x + x, r.y + cy, rgb(87, 144, 208));
            }
            for (int x = r.width / 8; x < r.width; x += r.width / 8 + 1)
                for (int y = 0; y < r.height; ++y) c.blend(r.x + x, r.y + y, rgb(26, 64, 106), 0.8f);
            break;
        }
        }
    }
}

} // namespace

CCanvas controlsPreview(const CCanvas& panel, const std::vector<CSkinPicture>& skins) {
    CCanvas c = panel;
    // Displays come first, then the cutout pictures, then the controls. The cutouts get a pass of
    // their own, because a picture pasted later could cover a control that is already drawn.
    previewDisplays(c, skins);
    // The host drives the transport by default: play and stop are hidden,
    // and so is what is printed with them.
    auto shown = [](const CWiringRow& row) {
        return row.kind != CControl::kImageButton ||
               (row.setup.skin != CImageButton::kPlaySkin && row.setup.skin != CImageButton::kStopSkin);
    };
    eachShownRow([&](const CWiringRow& row, const CPanelRect&) {
        // The cutout artwork is looked up in skins by its bitmapId, so cutout pictures have to be
        // in that list to show here.
        if (const CPanelCutoutPlace* place = panelCutout(row.cutout); place && shown(row)) {
            const CPanelRect r = place->rect;
            blit(c, find(skins, place->bitmapId), 0, 0, r.width, r.height, r.x, r.y, nullptr);
        }
    });
    // Key colours: pixels of exactly this colour are left out. Knobs and fader thumbs use red,
    // lamps and toggle buttons black; the other artwork is copied whole.
    const Rgb red = p::kRed, black = p::kBlack;
    eachShownRow([&](const CWiringRow& row, const CPanelRect& r) {
        if (!shown(row)) return;
        const CControlSetup& s = row.setup;
        switch (row.kind) {
        case CControl::kKnob: {
            // The knob picture is a column of 100 frames, 30 rows each. A value of 0.5 takes frame
            // 50 at row 1500; a value of 1 would give 100 and is held at 99.
            const int frame = std::clamp(int(s.defaultValue * 100.0f), 0, 99);
            blit(c, find(skins, 3000), 0, 30 * frame, 29, 30, r.x, r.y, &red);
            break;
        }
        case CControl::kFader: {
            const int tw = r.width, th = s.thumbStyle == 0 ? 26 : 18;
            // The slot runs between the two end positions of the thumb's middle, so it starts half
            // a thumb down and is as long as the travel.
            frame3d(c, r.x + tw / 2 - 2, r.y + th / 2, 4, s.travel, rgb(119, 119, 119), rgb(192, 192, 192));
            c.fill(r.x + tw / 2 - 1, r.y + th / 2 + 1, 2, s.travel - 2, rgb(51, 51, 51));
            // Value 1 is at the top: with a default of 0.25 and a travel of 60 the thumb is drawn
            // 45 rows down.
            const int top = int((1.0f - s.defaultValue) * float(s.travel));
            blit(c, find(skins, s.thumbStyle == 0 ? 3036 : 3037), 0, 0, tw, th, r.x, r.y + top, &red);
            break;
        }
        case CControl::kImageButton: {
            const int id = kButtonSkins[s.skin][s.initiallyOn ? 1 : 0];
            blit(c, find(skins, id), 0, 0, r.width, r.height, r.x, r.y,
                 s.skin == CImageButton::kToggleSkin ? &black : nullptr);
            break;
        }
        case CControl::kLamp: {
            // Lit are the lamps whose matchValue is 0 and the bar lamp at 242, 169. That one is
            // known by its position alone, so moving it in the wiring table means changing this
            // line as well.
            const bool on = s.matchValue == 0.0f || (s.lampStyle == 1 && s.x == 242 && s.y == 169);
            const int id = s.lampStyle == 1 ? (on ? 3073 : 3074) : (on ? 3035 : 3034);
            blit(c, find(skins, id), 0, 0, r.width, r.height, r.x, r.y, &black);
            break;
        }
        case CControl::kDigitDisplay: {
            // "50" right-aligned, blanks before it.
            for (int i = 0; i < s.cells; ++i) {
                // Works from the right end, so the number keeps its place whatever the cell count;
                // a display with a single cell shows just the last digit.
                const int id = i == s.cells - 1 ? 3043 : i == s.cells - 2 ? 3048 : 3065;
                blit(c, find(skins, id), 0, 0, 8, 11, r.x + 8 * i + 1, r.y + 1, nullptr);
            }
            frame3d(c, r.x, r.y, s.cells * 8 + 2, 13, rgb(51, 51, 51), rgb(208, 208, 208));
            break;
        }
        }
    });
    return c;
}

// ---- Splash --------------------------------------------------------------

CCanvas splashPicture(const CCanvas& preview) {
    constexpr int kW = 502, kH = 382, kBand = 110;
    CCanvas c(kW, kH, rgb(0, 0, 0));
    // Twice the size of the enveloped and LFO filter rows, smoothly sampled.
    const float sx0 = 1.0f, sy0 = 340.0f;
    const int pictureH = kH - kBand;
    for (int y = 0; y < pictureH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Maps pixel centres to pixel centres at half the step. x = 0 gives u = 0.75 and x = 1
            // gives 1.25, so neighbours are mixed three to one. Without the half-pixel terms the
            // picture would be shifted.
            const float u = sx0 + (float(x) + 0.5f) / 2.0f - 0.5f, v = sy0 + (float(y) + 0.5f) / 2.0f - 0.5f;
            const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
            const float fu = u - float(u0), fv = v - float(v0);
            auto at = [&](int xx, int yy) {
                // Positions outside the preview repeat its border pixel, as the mix also asks for
                // the neighbour to the right and below.
                return preview.at(std::clamp(xx, 0, preview.width() - 1),
                                  std::clamp(yy, 0, preview.height() - 1));
            };
            Rgb s = mix(mix(at(u0, v0), at(u0 + 1, v0), fu), mix(at(u0, v0 + 1), at(u0 + 1, v0 + 1), fu), fv);
            // Soft light from the upper left, falling off to the edges.
            const float dx = (float(x) - 170.0f) / 440.0f, dy = (float(y) - 70.0f) / 260.0f;
            // The light is 1.25 at (170, 70) and falls with the squared distance to 0.5. The limit
            // of 1 stops it there, so far corners do not go to black or below.
            const float light = 1.25f - 0.75f * std::min(1.0f, dx * dx + dy * dy);
            s = scale(s, light);
            // A faint sheen across the picture.
            const float sheen =
                std::exp(-std::pow((float(x) - float(y) * 1.4f - 120.0f) / 90.0f, 2.0f)) * 10.0f;
            // Capped at 255, because the light can raise a channel by a quarter and the sheen adds
            // up to 10 more, or 13 in blue.
            c.set(x, y,
                  {std::min(255.0f, s.r + sheen), std::min(255.0f, s.g + sheen),
                   std::min(255.0f, s.b + sheen * 1.3f)});
        }
    // The logotype band along the bottom.
    for (int y = pictureH; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.set(x, y, mix(rgb(10, 22, 38), rgb(2, 5, 10), float(y - pictureH) / float(kBand - 1)));
    // Replaces the top two rows of the band, so it has to come after the gradient.
    for (int x = 0; x < kW; ++x) {
        c.set(x, pictureH, rgb(83, 146, 215));
        c.set(x, pictureH + 1, rgb(20, 48, 82));
    }
    const float h = 46.0f;
    // Centred by logoWidth: about 236 of 502 columns, so it starts near column 133. The letters
    // fill rows 292 to 338, and the line of text below starts at row 356.
    logotype(c, (float(kW) - logoWidth(h)) / 2.0f, float(pictureH) + 20.0f, h);
    const TextStyle tag{10, 3, false};
    const char* line = "LOOP RESONATOR INSTRUMENT";
    text(c, (kW - textWidth(line, tag)) / 2, pictureH + 84, line, tag, p::kDim);
    return c;
}

} // namespace skin
