// The engine's wiring: the table, the parameters' controls and defaults, the
// report path without echoes, and values reaching modules and displays.
#include "editor/panel_layout.h"
#include "engine/engine.h"
#include "engine/wiring_table.h"
#include "platform/gui/font_rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A host that answers automation by setting the parameter again, as hosts
// do; the accept flag must swallow that echo.
class CEchoHost : public CHostLink {
public:
    bool acceptParameters() const override { return accept; }
    void setAcceptParameters(bool on) override { accept = on; }
    // The echo happens inside the report, before the caller gets control back, so the flag has to
    // be down already at that moment for the echo to be ignored.
    void setParameterAutomated(std::int32_t index, float value) override {
        automated.push_back({index, value});
        setParameter(index, value);
    }
    const CTransportInfo* transport() override { return nullptr; }
    std::int32_t outputLatency() override { return 0; }

    // What the plug-in does with a host's setParameter.
    void setParameter(std::int32_t index, float value) {
        // Counted before the check, so hostSets includes the echoes that are ignored and applied
        // does not.
        ++hostSets;
        // engine is null while the CEngine constructor runs, because Wired sets it afterwards; a
        // set arriving then does nothing.
        if (!accept || engine == nullptr) return;
        // The flag is down while the control takes the value, so a set coming back from within is
        // turned away. It can be raised unconditionally at the end, since a call that found it
        // down has already returned above.
        accept = false;
        if (CValueHolder* c = engine->parameterControl(index)) {
            c->set(value);
            ++applied;
        }
        accept = true;
    }

    bool accept = true;
    CEngine* engine = nullptr;
    std::vector<std::pair<std::int32_t, float>> automated;
    int hostSets = 0;
    int applied = 0;
};

// host comes before engine because the engine is given its address; as members are destroyed in
// reverse, it also outlives the engine.
struct Wired : ::testing::Test {
    CEchoHost host;
    CEngine engine{&host};
    Wired() { host.engine = &engine; }
};

TEST_F(Wired, ConstructionReportsNothingToTheHost) {
    EXPECT_TRUE(host.automated.empty());
    EXPECT_TRUE(host.accept);
}

TEST_F(Wired, RefreshAllResendsValuesWithoutReportingAndRestoresTheFlag) {
    engine.controls.envRangeKnob.set(0.3f);
    // The module is moved to 0.9 behind the knob's back, so the two disagree until refreshAll
    // sends the knob's 0.3 again, which the display shows as 30.
    notify(&engine.modules.envFilterRight, CEnvFilter::kRange, 0.9f);
    engine.refreshAll();
    EXPECT_TRUE(host.automated.empty());
    EXPECT_TRUE(host.accept);
    // The right object's display shows the knob's value again.
    EXPECT_FLOAT_EQ(engine.controls.envRangeDisplay.lastValue(), 30.0f);
}

TEST_F(Wired, TheOptionsKeyAndTheLoadButtonReachTheirObjects) {
    // The table's module ids lead to the engine's own objects, and the button's link must name the
    // same object, together with the input that opens it.
    EXPECT_EQ(engine.moduleListener(ModuleId::kOptionsDialog), &engine.optionsDialog);
    EXPECT_EQ(engine.controls.optionsButton.link().target, &engine.optionsDialog);
    EXPECT_EQ(engine.controls.optionsButton.link().input, COptionsDialog::kOpen);
    // Without a dialog host or a system dialog the press opens nothing.
    engine.controls.optionsButton.leftButtonDown();
    engine.controls.optionsButton.leftButtonUp(true);
    EXPECT_FALSE(engine.optionsDialog.isOpen());
    EXPECT_EQ(engine.moduleListener(ModuleId::kSlotBank), &engine.loops.bank);
    EXPECT_EQ(engine.controls.loadButton.link().target, &engine.loops.bank);
    EXPECT_EQ(engine.controls.loadButton.link().input, CSlotBank::kLoad);
}

TEST_F(Wired, EveryRowNamesOneControlOfItsKindOnThePanel) {
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    // insert reports false for an address already present, which catches two rows naming one
    // control.
    std::set<const CControl*> seen;
    for (std::size_t i = 0; i < count; ++i) {
        CControl& c = rows[i].control(engine.controls);
        EXPECT_EQ(c.kind(), rows[i].kind) << "row " << i;
        EXPECT_TRUE(seen.insert(&c).second) << "row " << i << " repeats a control";
        // Hidden rows are held to the kind and the uniqueness above, but not to a place on the
        // panel; they still count in the totals below.
        if (rows[i].hidden) continue;
        EXPECT_GT(c.width(), 0) << "row " << i;
        EXPECT_GE(c.x(), 0) << "row " << i;
        EXPECT_LE(c.x() + c.width(), 784) << "row " << i;
        EXPECT_LE(c.y() + c.height(), 546) << "row " << i;
    }
    // What the modules and the master section list: 29 shown knobs and the
    // two spare ones, 11 faders (one spare), 35 buttons and 23 lamps plus
    // one of each per loop slot, 33 displays.
    int kinds[5] = {};
    for (std::size_t i = 0; i < count; ++i) ++kinds[rows[i].kind];
    EXPECT_EQ(kinds[CControl::kKnob], 31);
    EXPECT_EQ(kinds[CControl::kFader], 11);
    EXPECT_EQ(kinds[CControl::kImageButton], 35 + 10);
    EXPECT_EQ(kinds[CControl::kLamp], 23 + 10);
    EXPECT_EQ(kinds[CControl::kDigitDisplay], 33);
}

// ---- The panel layout -------------------------------------------------

CPanelRect windowOf(const CControl& c) {
    // CPanelRect takes a size, not the far corner, which is why some expected rectangles further
    // down are written as differences such as 764 - 374.
    return {c.x(), c.y(), c.width(), c.height()};
}

// row is the index in the wiring table. It differs from the position in the list as soon as a
// hidden row is skipped, so labels are looked up through it.
struct Shown {
    const CControl* control;
    CPanelRect rect;
    std::size_t row;
};

std::vector<Shown> shownControls(CEngineControls& controls) {
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    std::vector<Shown> out;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].hidden) continue;
        const CControl& c = rows[i].control(controls);
        // The pointers reach into the controls passed in, so the list must not outlive the engine
        // that holds them.
        out.push_back({&c, windowOf(c), i});
    }
    return out;
}

// Play and stop are never shown together with the sync offset controls
// that take their place while the host drives the transport.
bool alternatives(const CEngineControls& c, const CControl* a, const CControl* b) {
    // The pair may come in either order. Two controls of the same group are not excused, so the up
    // and down arrows still may not overlap each other.
    auto transport = [&](const CControl* x) { return x == &c.playButton || x == &c.stopButton; };
    auto offset = [&](const CControl* x) {
        return x == &c.syncOffsetDisplay || x == &c.syncOffsetUpButton || x == &c.syncOffsetDownButton;
    };
    return (transport(a) && offset(b)) || (offset(a) && transport(b));
}

// A slot's LED sits 14 pixels below its 15-pixel button, so the two share
// the button's bottom row; the LED leaves that row to the panel, which
// shows the key's edge there.
bool slotPair(const CEngineControls& c, const CControl* a, const CControl* b) {
    // The exception holds for exactly one shared row: a button at y 155, 15 high, needs its LED at
    // 155 + 15 - 1 = 169. With another offset the answer is false and the overlap check applies.
    for (std::size_t n = 0; n < CEngineControls::kSlots; ++n) {
        const CControl* button = &c.slotButtons[n];
        const CControl* led = &c.slotLeds[n];
        if ((a == button && b == led) || (a == led && b == button))
            return led->y() == button->y() + button->height() - 1;
    }
    return false;
}

TEST_F(Wired, ShownControlsStayOnThePanelAndNeverOverlapEachOtherOrADisplay) {
    const std::vector<Shown> shown = shownControls(engine.controls);
    const CPanelRect panel{0, 0, kPanelPictureWidth, kPanelPictureHeight};
    std::size_t wellCount = 0;
    const CPanelWell* wells = panelWells(wellCount);
    for (const Shown& s : shown) {
        EXPECT_GT(s.rect.width, 0) << "row " << s.row;
        EXPECT_TRUE(s.rect.inside(panel)) << "row " << s.row;
        for (std::size_t w = 0; w < wellCount; ++w)
            EXPECT_FALSE(s.rect.overlaps(wells[w].rect)) << "row " << s.row << " covers well " << w;
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (alternatives(engine.controls, shown[i].control, shown[j].control)) continue;
            if (slotPair(engine.controls, shown[i].control, shown[j].control)) continue;
            EXPECT_FALSE(shown[i].rect.overlaps(shown[j].rect))
                << "rows " << shown[i].row << " and " << shown[j].row << " overlap";
        }
}

TEST_F(Wired, EveryShownControlSitsInsideOneSection) {
    std::size_t sectionCount = 0;
    const CPanelSection* sections = panelSections(sectionCount);
    const CPanelRect panel{0, 0, kPanelPictureWidth, kPanelPictureHeight};
    for (std::size_t i = 0; i < sectionCount; ++i) {
        // With the sections kept apart, a control can be inside one at most; the count below then
        // catches those inside none.
        EXPECT_TRUE(sections[i].rect.inside(panel)) << sections[i].title;
        for (std::size_t j = i + 1; j < sectionCount; ++j)
            EXPECT_FALSE(sections[i].rect.overlaps(sections[j].rect))
                << sections[i].title << " " << sections[j].title;
    }
    // The top band keeps the options key and the tempo window arrows beside the info line.
    const CEngineControls& c = engine.controls;
    const CControl* topBand[] = {&c.optionsButton, &c.tempoWindowUpButton, &c.tempoWindowDownButton};
    for (const Shown& s : shownControls(engine.controls)) {
        if (std::find(std::begin(topBand), std::end(topBand), s.control) != std::end(topBand)) continue;
        int holders = 0;
        for (std::size_t i = 0; i < sectionCount; ++i)
            if (s.rect.inside(sections[i].rect)) ++holders;
        EXPECT_EQ(holders, 1) << "row " << s.row;
    }
}

TEST_F(Wired, EveryKnobHasADisplayRightBelowItAndALabel) {
    const std::vector<Shown> shown = shownControls(engine.controls);
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    for (const Shown& k : shown) {
        if (k.control->kind() != CControl::kKnob) continue;
        EXPECT_NE(rows[k.row].label, nullptr) << "row " << k.row;
        // Centres are kept doubled, so odd widths need no halves: x 10 and width 29 give 49 for a
        // centre of 24.5.
        const int centre2 = 2 * k.rect.x + k.rect.width;
        int below = 0;
        for (const Shown& d : shown) {
            if (d.control->kind() != CControl::kDigitDisplay) continue;
            const int gap = d.rect.y - k.rect.bottom();
            // The display may start up to two pixels below the knob, and a doubled difference of 2
            // lets the centres be one pixel apart. Displays higher up give a negative gap and drop
            // out.
            if (gap >= 0 && gap <= 2 && std::abs(2 * d.rect.x + d.rect.width - centre2) <= 2) ++below;
        }
        EXPECT_EQ(below, 1) << "row " << k.row;
    }
}

// Printed text measured as the skin generator draws it: the advance width
// and the height of the capitals in the UI font.
int inkWidth(const char* text, int pixelHeight) {
    std::vector<vx::gui::CGlyphPlacement> line;
    return vx::gui::CFontRasteriser::uiFont().layout(text, pixelHeight, line);
}
int capitals(int pixelHeight) {
    std::vector<vx::gui::CGlyphPlacement> line;
    vx::gui::CFontRasteriser::uiFont().layout("H", pixelHeight, line);
    // top is negative for a glyph that rises above the baseline, so its negation is the height of
    // the H. Without a glyph the height is 0.
    return line.empty() ? 0 : -line[0].glyph->top;
}

TEST_F(Wired, PrintedLabelsAndMarksStayClearOfEachOtherTheControlsAndTheDisplays) {
    // An invalid font would give no usable sizes, and the checks on the boxes would mean nothing.
    ASSERT_TRUE(vx::gui::CFontRasteriser::uiFont().valid());
    struct Box {
        CPanelRect rect;
        std::string what;
    };
    std::vector<Box> boxes;
    const std::vector<Shown> shown = shownControls(engine.controls);
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    const int cap = capitals(kLabelPixelHeight);
    for (const Shown& s : shown) {
        const CWiringRow& r = rows[s.row];
        // An icon takes the place of the label: a row with both gets the icon's box alone. That
        // box is 7 high and starts 9 above the control, which leaves two rows free between them. A
        // row with neither adds no box.
        if (r.icon != CPanelIcon::kNone)
            boxes.push_back({{s.rect.x + 1, s.rect.y - 9, 11, 7}, "icon of row " + std::to_string(s.row)});
        else if (r.label)
            boxes.push_back(
                {labelBox(s.rect, inkWidth(r.label, kLabelPixelHeight), cap, r.labelPlace), r.label});
    }
    std::size_t markCount = 0;
    const CPanelMark* marks = panelMarks(markCount);
    for (std::size_t i = 0; i < markCount; ++i) {
        const CPanelMark& m = marks[i];
        if (m.align == CMarkAlign::kVertical) {
            // For upright text the sizes change places: the text's width becomes the box's height,
            // centred on the mark's point. With cap 7 and w 40 at (100, 200) the box is {97, 180,
            // 7, 40}.
            const int w = inkWidth(m.text, kLabelPixelHeight);
            boxes.push_back({{m.x - cap / 2, m.y - w / 2, cap, w}, m.text});
            continue;
        }
        const int ph = m.align == CMarkAlign::kSmall ? kSmallMarkPixelHeight : kLabelPixelHeight;
        boxes.push_back({markBox(m.x, m.y, inkWidth(m.text, ph), capitals(ph), m.align), m.text});
    }
    const CPanelRect panel{0, 0, kPanelPictureWidth, kPanelPictureHeight};
    std::size_t wellCount = 0;
    const CPanelWell* wells = panelWells(wellCount);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].rect.inside(panel)) << boxes[i].what;
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].rect.overlaps(boxes[j].rect)) << boxes[i].what << " / " << boxes[j].what;
        // A label's box is also checked against its own control, so the printing must not touch
        // the key it names.
        for (const Shown& s : shown)
            EXPECT_FALSE(boxes[i].rect.overlaps(s.rect)) << boxes[i].what << " on row " << s.row;
        for (std::size_t w = 0; w < wellCount; ++w)
            EXPECT_FALSE(boxes[i].rect.overlaps(wells[w].rect)) << boxes[i].what << " on well " << w;
    }
}

// The kind is checked before the cast, since static_cast does not check it. Other kinds of control
// count as shown.
bool hiddenNow(CControl& c) {
    if (c.kind() == CControl::kImageButton) return static_cast<CImageButton&>(c).isHidden();
    if (c.kind() == CControl::kDigitDisplay) return static_cast<CDigitDisplay&>(c).isHidden();
    return false;
}

TEST_F(Wired, WhatTheSyncOptionHidesTakesItsPrintingAlong) {
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    std::set<std::size_t> hideable;
    for (const bool sync : {true, false}) {
        engine.applySyncMode(sync);
        for (std::size_t i = 0; i < count; ++i) {
            // Rows marked hidden in the table stay off the panel in both modes and are not what
            // the option hides.
            if (rows[i].hidden || !hiddenNow(rows[i].control(engine.controls))) continue;
            hideable.insert(i);
            // A label or a display's recess on the panel itself would stay behind.
            const bool prints =
                rows[i].label || rows[i].icon != CPanelIcon::kNone || rows[i].kind == CControl::kDigitDisplay;
            if (prints) {
                EXPECT_NE(rows[i].cutout, CPanelCutout::kNone) << "row " << i << " (sync " << sync << ")";
            }
        }
    }
    EXPECT_EQ(hideable.size(), 5u) << "play, stop, the sync offset display and its arrows";
    // Each cutout shows with exactly one control, one that can hide.
    std::map<CPanelCutout, int> shownWith;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].cutout == CPanelCutout::kNone) continue;
        ++shownWith[rows[i].cutout];
        // The other direction: a cutout belongs to a control that at least one of the two modes
        // hides.
        EXPECT_TRUE(hideable.count(i)) << "row " << i << " never hides";
    }
    std::size_t places = 0;
    const CPanelCutoutPlace* cutouts = panelCutouts(places);
    // The sizes are compared before the loop, because shownWith[...] adds a zero entry for a key
    // it lacks.
    EXPECT_EQ(shownWith.size(), places);
    for (std::size_t k = 0; k < places; ++k) {
        EXPECT_EQ(shownWith[cutouts[k].cutout], 1) << "bitmap " << cutouts[k].bitmapId;
        // Looking a cutout up must lead to the table's own entry, not to a copy, so the addresses
        // are compared.
        EXPECT_EQ(panelCutout(cutouts[k].cutout), &cutouts[k]);
        EXPECT_TRUE(cutouts[k].rect.inside({0, 0, kPanelPictureWidth, kPanelPictureHeight}));
    }
    EXPECT_EQ(panelCutout(CPanelCutout::kNone), nullptr);
    std::size_t markCount = 0;
    const CPanelMark* marks = panelMarks(markCount);
    for (std::size_t m = 0; m < markCount; ++m) {
        // A mark may also belong to a cutout, which must then be one that a control shows.
        if (marks[m].cutout != CPanelCutout::kNone) {
            EXPECT_EQ(shownWith[marks[m].cutout], 1) << marks[m].text;
        }
    }
}

struct FixedPlace {
    const CControl& control;
    int x, y;
};

TEST_F(Wired, TheMasterSectionSlotsAndFixedDisplaysKeepTheirPlaces) {
    const CEngineControls& c = engine.controls;
    // The order matters: the loop after the position checks stops at tempoWindowUpButton, so
    // controls of the master section must stand before it.
    const FixedPlace places[] = {
        {c.loadButton, 7, 60},
        {c.playButton, 54, 60},
        {c.stopButton, 99, 60},
        {c.syncOffsetUpButton, 126, 59},
        {c.syncOffsetDownButton, 126, 72},
        {c.syncOffsetDisplay, 90, 60},
        {c.tempoDisplay, 7, 99},
        {c.tempoUpButton, 75, 98},
        {c.tempoDownButton, 75, 111},
        {c.repeatsDisplay, 90, 99},
        {c.repeatsUpButton, 126, 98},
        {c.repeatsDownButton, 126, 111},
        {c.originalButton, 7, 125},
        {c.beatLamps[0], 81, 138},
        {c.beatLamps[1], 96, 138},
        {c.beatLamps[2], 111, 138},
        {c.beatLamps[3], 126, 138},
        {c.reverseSwitch, 79, 155},
        {c.bypassSwitch, 115, 155},
        {c.masterLeftFader, 151, 54},
        {c.masterRightFader, 170, 54},
        {c.volumeLinkButton, 163, 192},
        {c.inputVolumeFader, 195, 54},
        {c.processedVolumeFader, 214, 54},
        {c.randomizeButton, 7, 190},
        {c.tempoWindowUpButton, 766, 7},
        {c.tempoWindowDownButton, 766, 20},
        {c.optionsButton, 310, 11},
        {c.patternStoreLamp, 302, 45},
    };
    for (const FixedPlace& p : places) {
        EXPECT_EQ(p.control.x(), p.x) << &p - places;
        EXPECT_EQ(p.control.y(), p.y) << &p - places;
    }
    // The master section stays in its corner.
    for (const FixedPlace& p : places) {
        if (&p.control == &c.tempoWindowUpButton) break;
        const CPanelRect r = windowOf(p.control);
        EXPECT_TRUE(r.inside({7, 54, 233 - 7, 210 - 54})) << &p - places;
    }
    // The buttons stand five to a row. Button 7 is at x 242 + 30 = 272 and y 155 + 22 = 177, with
    // its LED at y 191.
    for (int n = 0; n < CEngineControls::kSlots; ++n) {
        const CControl& button = c.slotButtons[std::size_t(n)];
        const CControl& led = c.slotLeds[std::size_t(n)];
        EXPECT_EQ(button.x(), 242 + 15 * (n % 5)) << n;
        EXPECT_EQ(button.y(), 155 + 22 * (n / 5)) << n;
        EXPECT_EQ(led.x(), button.x()) << n;
        EXPECT_EQ(led.y(), button.y() + 14) << n;
    }
    // The wells the panel draws are where the displays are.
    std::map<CPanelWellKind, CPanelRect> wells;
    std::size_t wellCount = 0;
    const CPanelWell* w = panelWells(wellCount);
    // One rectangle is kept per kind; a second well of the same kind would replace the first.
    for (std::size_t i = 0; i < wellCount; ++i) wells[w[i].kind] = w[i].rect;
    auto same = [](const CPanelRect& a, const CPanelRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    EXPECT_TRUE(same(wells[CPanelWellKind::kInfoLine], {374, 11, 764 - 374, 29 - 11}));
    EXPECT_TRUE(same(wells[CPanelWellKind::kLevelMeter], {322, 52, 40, 142}));
    EXPECT_TRUE(
        same(wells[CPanelWellKind::kWaveform], {CSlotBank::kDisplayX, CSlotBank::kDisplayY,
                                                CSlotBank::kDisplayWidth, CSlotBank::kDisplayHeight}));
    EXPECT_TRUE(
        same(wells[CPanelWellKind::kPatternGrid], {CPatternStore::kOriginX, CPatternStore::kOriginY,
                                                   CPatternStore::kColumns * CPatternStore::kCellPitch,
                                                   CPatternStore::kRows * CPatternStore::kCellPitch}));
    const CSequencer& seq = engine.sequencer;
    EXPECT_TRUE(same(wells[CPanelWellKind::kSequencer], {seq.x(), seq.y(), seq.width(), seq.height()}));
    // The key strip is placed from the sequencer's corner, begins at its top and is one pixel
    // taller than the grid.
    EXPECT_TRUE(same(wells[CPanelWellKind::kKeyStrip],
                     {seq.x() - CKeyStrip::kOffsetLeft, seq.y(), CKeyStrip::kWidth, seq.height() + 1}));
    EXPECT_TRUE(same(wells[CPanelWellKind::kCurve], {374, 393, 383, 135}));
}

TEST_F(Wired, TheSequencerAndCurveButtonsStandRightOfTheirGrids) {
    const CEngineControls& c = engine.controls;
    const CSequencer& seq = engine.sequencer;
    // The casts give the braces one element type, which the range for needs, as it does not take
    // the type from b.
    for (const CControl* b :
         {static_cast<const CControl*>(&c.zoomUpButton), static_cast<const CControl*>(&c.zoomDownButton),
          static_cast<const CControl*>(&c.scrollUpButton),
          static_cast<const CControl*>(&c.scrollDownButton)}) {
        EXPECT_GE(b->x(), seq.x() + seq.width());
        EXPECT_GE(b->y(), seq.y());
        EXPECT_LE(b->y() + b->height(), seq.y() + seq.height());
    }
    const CPanelRect curve{374, 393, 383, 135};
    const CControl* curveButtons[] = {&c.curveScaleUpButton, &c.curveScaleDownButton, &c.curveOffsetUpButton,
                                      &c.curveOffsetDownButton};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(curveButtons[i]->x(), curve.right());
        EXPECT_GE(curveButtons[i]->y(), curve.y);
        if (i > 0) {
            EXPECT_GT(curveButtons[i]->y(), curveButtons[i - 1]->y())
                << "from the top: scale up, down, offset up, down";
        }
    }
}

struct DefaultCase {
    std::int32_t index;
    float value;
};

TEST_F(Wired, EveryControlParameterStartsAtItsDefault) {
    // Indices left out up to 51 are parameters with no control, checked after the loop, and 30,
    // whose control is checked by address.
    const DefaultCase cases[] = {
        {0, 0.0f},    {1, 0.0f},  {2, 0.5f},   {3, 0.0f},   {4, 0.5f},   {5, 0.8f},  {6, 0.4f},  {7, 0.5f},
        {8, 0.6f},    {9, 0.5f},  {10, 0.5f},  {11, 0.45f}, {12, 0.5f},  {13, 0.0f}, {14, 0.5f}, {15, 0.5f},
        {16, 0.0f},   {17, 0.8f}, {18, 0.35f}, {19, 0.5f},  {20, 0.18f}, {21, 0.5f}, {22, 0.1f}, {23, 0.8f},
        {26, 0.125f}, {27, 0.5f}, {28, 0.5f},  {29, 1.0f},  {31, 0.8f},  {33, 1.0f}, {34, 0.8f}, {35, 0.1f},
        {37, 0.0f},   {38, 1.0f}, {39, 0.8f},  {40, 0.6f},  {41, 0.4f},  {42, 0.2f}, {43, 0.1f}, {44, 1.0f},
        {45, 0.8f},   {46, 0.8f}, {47, 0.8f},  {48, 0.8f},  {51, 0.0f},
    };
    for (const DefaultCase& c : cases) {
        CValueHolder* control = engine.parameterControl(c.index);
        ASSERT_NE(control, nullptr) << c.index;
        EXPECT_EQ(control->get(), c.value) << c.index;
    }
    // These reach a module, the bank or the pattern store directly.
    for (std::int32_t direct : {24, 25, 32, 36, 49, 50, 52, -1})
        EXPECT_EQ(engine.parameterControl(direct), nullptr) << direct;
    EXPECT_EQ(engine.parameterControl(30), &engine.controls.lfoOscillatorButton);
    EXPECT_EQ(engine.parameterControl(51), &engine.controls.slotButtons[0]);
}

TEST_F(Wired, AHostValueIsNotReportedBackButTheSameValueFromADragIs) {
    CKnob& decay = engine.controls.synthDecayKnob;
    host.setParameter(2, 0.7f);
    EXPECT_EQ(decay.get(), 0.7f);
    EXPECT_TRUE(host.automated.empty());
    decay.set(0.5f);
    // Dragging up adds a hundredth per pixel: from y 100 to 80 takes 0.5 to 0.7, and on to 70
    // gives 0.8. The 0.7 equals what the host set before, and is still reported.
    decay.leftButtonDown(0, 100);
    decay.mouseMove(0, 80);
    decay.mouseMove(0, 70);
    ASSERT_EQ(host.automated.size(), 2u);
    EXPECT_EQ(host.automated[0].first, 2);
    EXPECT_FLOAT_EQ(host.automated[0].second, 0.7f);
    EXPECT_FLOAT_EQ(host.automated[1].second, 0.8f);
    // The host's echo of each report arrived and changed nothing.
    EXPECT_EQ(host.hostSets, 3);
    // Three sets came in, the direct one and two echoes, and just the direct one got past the
    // flag.
    EXPECT_EQ(host.applied, 1);
    EXPECT_FLOAT_EQ(decay.get(), 0.8f);
}

TEST_F(Wired, ASwitchClickAndASlotClickReportTheirParameters) {
    engine.controls.bypassSwitch.leftButtonDown();
    EXPECT_TRUE(engine.bypassSwitchOn());
    // Slot 0 is selected from the start, yet a click on it is reported, with the value 0 / 9 =
    // 0.0.
    engine.controls.slotButtons[0].leftButtonDown();
    ASSERT_EQ(host.automated.size(), 2u);
    EXPECT_EQ(host.automated[0], (std::pair<std::int32_t, float>{1, 1.0f}));
    EXPECT_EQ(host.automated[1], (std::pair<std::int32_t, float>{51, 0.0f}));
}

TEST_F(Wired, ATypeChangeIsReportedOnceByItsLampGroup) {
    // A selector of three choices reports index / 2, so 0.5 is the second one. Three lamps follow
    // the change, but a single report goes out.
    notify(&engine.modules.envFilterLeft, CEnvFilter::kFilterType, 0.5f);
    ASSERT_EQ(host.automated.size(), 1u);
    EXPECT_EQ(host.automated[0], (std::pair<std::int32_t, float>{25, 0.5f}));
    EXPECT_FALSE(engine.controls.envTypeLamps[0].isOn());
    EXPECT_TRUE(engine.controls.envTypeLamps[1].isOn());
    EXPECT_FALSE(engine.controls.envTypeLamps[2].isOn());
}

TEST_F(Wired, TheSelectorLampsShowTheModulesChoicesFromTheStart) {
    // Nothing has been set yet, so the lamps must have taken their state during construction.
    EXPECT_TRUE(engine.controls.envTypeLamps[0].isOn());
    EXPECT_TRUE(engine.controls.envProfileLamps[0].isOn());
    EXPECT_TRUE(engine.controls.lfoOscillatorLamps[0].isOn());
    EXPECT_TRUE(engine.controls.lfoTypeLamps[0].isOn());
    EXPECT_TRUE(engine.controls.postTypeLamps[0].isOn());
    EXPECT_FALSE(engine.controls.postTypeLamps[1].isOn());
}

TEST_F(Wired, KnobValuesReachTheModulesAndComeBackToTheDisplays) {
    auto shows = [](const CDigitDisplay& d) {
        int v = 0;
        // The number is built digit by digit, and cells from kBlank up add nothing: blank, 8, 0
        // gives 8, then 8 * 10 + 0 = 80. The remainder takes off multiples of kPointOffset.
        for (int i = 0; i < d.cellCount(); ++i) {
            const int g = d.glyph(i) % CDigitDisplay::kPointOffset;
            if (d.glyph(i) < CDigitDisplay::kBlank) v = v * 10 + g;
        }
        return v;
    };
    // These values come from the defaults: the range, parameter 17, starts at 0.8 and is shown as
    // 80.
    EXPECT_EQ(shows(engine.controls.envRangeDisplay), 80);
    EXPECT_EQ(shows(engine.controls.delayFeedbackDisplay), 50);
    EXPECT_EQ(shows(engine.controls.flangerDepthDisplay), 50);
    EXPECT_EQ(shows(engine.controls.postMixDisplay), 80);
    EXPECT_EQ(shows(engine.controls.tempoDisplay), 120);
    EXPECT_EQ(shows(engine.controls.repeatsDisplay), 1);
    host.setParameter(17, 0.3f);
    EXPECT_EQ(shows(engine.controls.envRangeDisplay), 30);
    host.setParameter(37, 1.0f);
    EXPECT_EQ(shows(engine.controls.distortionGainDisplay), 100);
}

TEST_F(Wired, TheChainReadsTheControlsOwnValues) {
    // No refresh stands between the writes and the reads: inputVolume reads what the fader holds,
    // and the store further down turns the switch on from the engine's side.
    engine.controls.inputVolumeFader.set(0.3f);
    EXPECT_EQ(engine.inputVolume.load(), 0.3f);
    engine.controls.seriesSwitch.set(0.0f);
    EXPECT_EQ(engine.seriesSwitch.load(), 0.0f);
    engine.bypassSwitch.store(1.0f);
    EXPECT_TRUE(engine.controls.bypassSwitch.isOn());
    EXPECT_EQ(engine.masterVolumeLink.load(), 1.0f);
}

TEST_F(Wired, TheMasterFadersStartLinkedAndThePadlockUnlinksThem) {
    CFader& left = engine.controls.masterLeftFader;
    CFader& right = engine.controls.masterRightFader;
    // Both points are measured from the thumb's own top, so the drag does not depend on where the
    // fader starts. Pressing one pixel inside the thumb grabs it, and the move goes up from there.
    left.leftButtonDown(5, left.thumbTop() + 1);
    left.mouseMove(5, left.thumbTop() - 10);
    EXPECT_FLOAT_EQ(right.get(), left.get());
    EXPECT_FLOAT_EQ(engine.masterVolumeRight.load(), left.get());
    left.leftButtonUp();
    engine.controls.volumeLinkButton.leftButtonDown();
    EXPECT_FALSE(engine.controls.masterVolumeLink.isLinked());
    const float before = right.get();
    // Set after the padlock was pressed: the right fader must keep its value to the bit, hence the
    // exact comparison.
    left.set(0.1f);
    EXPECT_EQ(right.get(), before);
}

TEST_F(Wired, ALearnedControllerMovesItsKnobThroughTheEngine) {
    CKnob& glide = engine.controls.synthGlideKnob;
    // The right button arms the knob, and controller 20 becomes its own with the messages that
    // follow. The last of them gives 127 / 127 = 1.0.
    glide.rightButtonDown(false);
    engine.midiTargets.controller(20, 0);
    engine.midiTargets.controller(20, 127);
    EXPECT_NEAR(glide.get(), 1.0f, 1e-6f);
    CKnob& detune = engine.controls.synthDetuneKnob;
    // The detune knob takes over the same controller: the glide knob stays at 1.0 when 64 arrives
    // and has no controller left, shown as -1.
    detune.rightButtonDown(false);
    engine.midiTargets.controller(20, 0);
    engine.midiTargets.controller(20, 64);
    EXPECT_NEAR(glide.get(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(detune.get(), 64.0f / 127.0f);
    EXPECT_EQ(glide.learnedController.load(), -1);
}

TEST_F(Wired, SlotButtonsFormOneUnlearnableRing) {
    auto& slots = engine.controls.slotButtons;
    EXPECT_TRUE(slots[0].isOn());
    // The ring carries one value, the slot's index over 9, so 5 / 9 set through button 0 lights
    // button 5, and button 3 returns it too.
    slots[0].set(5.0f / 9.0f);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(slots[std::size_t(n)].isOn(), n == 5) << n;
    EXPECT_EQ(slots[3].get(), 5.0f / 9.0f);
    slots[2].rightButtonDown(false);
    EXPECT_FALSE(engine.learnMap.armed());
}

} // namespace

namespace {

TEST_F(Wired, AfterAHeaderIsReadTheLinkedFaderFollowsFromTheRestoredValues) {
    // The two volumes differ by 0.3 here, a distance that must come through the header.
    engine.masterVolumeLeft.store(0.3f);
    engine.masterVolumeRight.store(0.6f);
    std::uint8_t header[CEngine::kStateHeaderSize];
    CRecordWriter w(header, sizeof header);
    engine.writeStateHeader(w);
    // otherHost has no engine set, so its echoes change nothing and the restored values stand
    // alone.
    CEchoHost otherHost;
    CEngine restored{&otherHost};
    CRecordReader r(header, sizeof header);
    restored.readStateHeader(r);
    CFader& left = restored.controls.masterLeftFader;
    // The left fader goes from 0.3 to 0.4, and the right one follows by the same 0.1 from its
    // restored 0.6 to 0.7.
    left.set(0.4f);
    EXPECT_FLOAT_EQ(restored.controls.masterRightFader.get(), 0.7f);
}

} // namespace

namespace {

// The label printed beside a lamp of the panel.
std::string labelOf(const CLamp& lamp, CEngineControls& controls) {
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    // Rows are matched by the control's address. A row without a label, or a lamp in no row, gives
    // an empty string.
    for (std::size_t i = 0; i < count; ++i)
        if (&rows[i].control(controls) == &lamp) return rows[i].label ? rows[i].label : "";
    return "";
}

TEST_F(Wired, EveryFilterTypeLampIsPrintedWithTheOutputItLightsFor) {
    // The single-channel filters and the stereo one number their outputs differently.
    struct Case {
        const char* group;
        std::array<CLamp, 3>* lamps;
        // The numbers come from the filter class behind each group, so the same lamp position may
        // stand for different outputs.
        int low, high, band;
    };
    CEngineControls& c = engine.controls;
    const Case cases[] = {
        {"enveloped", &c.envTypeLamps, CSvFilter::kLowPass, CSvFilter::kHighPass, CSvFilter::kBandPass},
        {"post", &c.postTypeLamps, CSvFilter::kLowPass, CSvFilter::kHighPass, CSvFilter::kBandPass},
        {"LFO", &c.lfoTypeLamps, CStereoSvFilter::kLowPass, CStereoSvFilter::kHighPass,
         CStereoSvFilter::kBandPass},
    };
    for (const Case& k : cases) {
        // A selector reports index / 2, the match value of the lamp that shows it.
        auto lampFor = [&](int type) -> const CLamp& {
            // A type of 1 looks for the match value 0.5. If no lamp has the value, the first one
            // is returned and the label comparison decides.
            for (const CLamp& l : *k.lamps)
                if (l.matchValue() == float(type) / 2.0f) return l;
            return (*k.lamps)[0];
        };
        EXPECT_EQ(labelOf(lampFor(k.low), c), "LP") << k.group;
        EXPECT_EQ(labelOf(lampFor(k.high), c), "HP") << k.group;
        EXPECT_EQ(labelOf(lampFor(k.band), c), "BP") << k.group;
    }
}

} // namespace
