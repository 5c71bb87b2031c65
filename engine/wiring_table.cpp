/*
 * Describes the control panel in two tables and hands each out as a pointer and a count. A row of
 * the first gives a control's kind, place and start value, the module input it drives and the host
 * parameter it stands for. A row of the second ties a module's output number to the display or
 * lamp that hears it, so values leave the panel through one table and return through the other.
 * Rows hold accessor functions instead of references, which lets the same tables serve whichever
 * CEngineControls object is passed to them.
 */
#include "engine/wiring_table.h"

#include "engine/engine.h"

namespace {

using Field = CControl& (*)(CEngineControls&);
using M = ModuleId;
using Button = CImageButton;

// The member pointer is a template argument, so each control gets its own plain function whose
// address fits Field. A member whose type does not derive from CControl fails to compile here.
template <auto Member> CControl& field(CEngineControls& c) {
    return c.*Member;
}
// The same for one entry of an array member. The index is part of the function's type arguments,
// so a row cannot compute it at run time; slotButton and slotLed take theirs as a template
// argument for this reason.
template <auto Member, std::size_t I> CControl& element(CEngineControls& c) {
    return (c.*Member)[I];
}
// Gives the control as a CListener, the receiving side that a report row needs, where field gives
// it as a CControl for a wiring row.
template <auto Member> CListener& input1(CEngineControls& c) {
    return c.*Member;
}
// The report rows use this with index 0 alone: a report is tied to the first lamp of a group, not
// to each lamp.
template <auto Member, std::size_t I> CListener& input1At(CEngineControls& c) {
    return (c.*Member)[I];
}

// Host parameters (instrument/parameter_table.cpp names them).
enum Parameter : std::int32_t {
    // Marks a control that no host parameter stands for, such as the arrows and the displays. It
    // is negative because 0 is a real parameter, kReverse.
    kNone = -1,
    // Several names here also exist in the modules with other values: kGlide is 3 as a parameter
    // but CSynthChannel::kGlide is 4. Both convert to an integer silently, so in a row the
    // qualified name belongs in the input place and the bare one in the parameter place; swapping
    // them still compiles.
    kReverse = 0,
    // Its switch has no target module and input 0, so the row itself sends the state to no module.
    kBypass = 1,
    kDecay = 2,
    kGlide = 3,
    kDetune = 4,
    kSynthMix = 5,
    kPreFrequency1 = 6,
    kPreResonance1 = 7,
    kPreFrequency2 = 8,
    kPreResonance2 = 9,
    kPreMixRatio = 10,
    kDelayTime = 11,
    kDelayFeedback = 12,
    kDelayMix = 13,
    kFlangerDepth = 14,
    kFlangerSpeed = 15,
    kFlangerMix = 16,
    kEnvRange = 17,
    kEnvOffset = 18,
    kEnvSustain = 19,
    kEnvGrain = 20,
    kEnvHold = 21,
    kEnvResonance = 22,
    kEnvMix = 23,
    // Sits on the first profile lamp instead of the selector button. The envelope type, LFO type
    // and post type parameters are placed the same way.
    kEnvProfile = 24,
    kEnvType = 25,
    kLfoSpeed = 26,
    kLfoRange = 27,
    kLfoOffset = 28,
    kLfoSync = 29,
    // Carried by two rows, the selector button and the first oscillator lamp; the button's row has
    // its reporting turned off.
    kLfoOscillator = 30,
    kLfoMix = 31,
    kLfoType = 32,
    kSeries = 33,
    kPostMix = 34,
    kPostResonance = 35,
    kPostType = 36,
    kDistortionGain = 37,
    // First of five consecutive numbers. The other waveshaper faders use kWavetable1 + 1 to + 4,
    // that is 39 to 42, so those numbers are taken although they have no name here.
    kWavetable1 = 38,
    // Follows directly after the last waveshaper fader, 42. Moving kWavetable1 without this one
    // can make two controls share a parameter.
    kLfoResonance = 43,
    kDelaySync = 44,
    // This fader and the processed volume fader have no target module, unlike the master pair.
    kInputVolume = 45,
    kProcessedVolume = 46,
    // Both master faders drive the link module, each on its own input, and the lock button
    // switches that module's linked input.
    kMasterLeft = 47,
    kMasterRight = 48,
    // Shared by all ten slot buttons: the choice is one parameter, and the button's value n / 9
    // tells which slot it means.
    kSample = 51,
};

// Position is in panel pixels and the start value is the knob's own, 0 to 1 in the rows below. The
// range a value ends up with is a matter for the module that receives it: the synth channel, for
// one, turns a decay of 0.5 into a factor of 0.495.
CWiringRow knob(Field f, int x, int y, float def, M target, int input, std::int32_t parameter) {
    // The values are matched to CWiringRow's members by position. A member added or moved in that
    // struct before the icon has to be followed here and in the fader, button, lamp and display
    // helpers.
    CWiringRow r{CControl::kKnob,  f, target, input, parameter, true, false, {}, nullptr, CLabelPlace::kAbove,
                 CPanelIcon::kNone};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.defaultValue = def;
    return r;
}

// Made from an ordinary knob at 0, 0 with no target and no parameter. Hiding it matters because
// its position would otherwise put it in the panel's corner.
CWiringRow spareKnob(Field f) {
    CWiringRow r = knob(f, 0, 0, 0.0f, M::kNone, 0, kNone);
    r.hidden = true;
    return r;
}

// Differs from a knob in two values: travel, the length of the thumb's path in pixels, and the
// thumb's style. The tall faders use 88 and the volume faders 110.
CWiringRow fader(Field f, int x, int y, int travel, float def, int thumb, M target, int input,
                 std::int32_t parameter) {
    CWiringRow r{CControl::kFader, f, target, input, parameter, true, false, {}, nullptr, CLabelPlace::kAbove,
                 CPanelIcon::kNone};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.travel = travel;
    r.setup.defaultValue = def;
    r.setup.thumbStyle = thumb;
    return r;
}

// Groups the settings that vary between buttons so that a row can give them in one brace list. The
// list is read by position: skin, latching, press value, on at start, repeat.
struct ButtonStyle {
    int skin;
    // True for the toggles and the slot buttons, which keep their state; the selectors and arrows
    // are momentary.
    bool latching;
    // The value a press sends. Its meaning belongs to the target input: a selector sends -1 for
    // the next choice, while a slot button sends n / 9.
    float press;
    // Only the latching rows set this, for instance the sync switches, the series switch and slot
    // 0.
    bool initiallyOn;
    // Set for arrows meant to be held, such as tempo, scroll and the curve's scale. Zoom,
    // transpose and repeats leave it off, so those take one press for each step.
    bool autoRepeat;
};
// A momentary lamp key that sends 0, for inputs where the press itself is the message. The
// randomize button uses it.
constexpr ButtonStyle kPress{Button::kLampKeySkin, false, 0.0f, false, false};

// The parameter is optional because most momentary buttons have none. Toggles, selectors and
// arrows are all built through this function, so a change to its defaults reaches every one of
// them.
CWiringRow button(Field f, int x, int y, ButtonStyle s, M target, int input, std::int32_t parameter = kNone) {
    CWiringRow r{
        CControl::kImageButton, f, target, input, parameter, true, false, {}, nullptr, CLabelPlace::kAbove,
        CPanelIcon::kNone};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.skin = s.skin;
    r.setup.latching = s.latching;
    r.setup.pressValue = s.press;
    r.setup.initiallyOn = s.initiallyOn;
    r.setup.autoRepeat = s.autoRepeat;
    return r;
}

// A latching switch: sends 1 when on, 0 when off.
CWiringRow toggle(Field f, int x, int y, int skin, bool on, M target, int input, std::int32_t parameter) {
    return button(f, x, y, {skin, true, 1.0f, on, false}, target, input, parameter);
}

// A momentary button whose press value steps a selector (-1: next choice).
CWiringRow selector(Field f, int x, int y, M target, int input) {
    // No parameter is passed on, since a press only says "next" and does not name a choice. The
    // chosen value is carried by the lamps, whose first row holds the parameter.
    return button(f, x, y, {Button::kKeySkin, false, -1.0f, false, false}, target, input);
}

// The up flag picks the picture and nothing else; the direction comes from the input and the press
// value. The curve arrows send 1 to separate up and down inputs, zoom sends 1 or 0 to a single
// input, and the sync offset sends -1 or -2. Changing the flag alone would turn the picture but
// not the effect.
CWiringRow arrow(Field f, int x, int y, bool up, float press, bool repeat, M target, int input) {
    return button(f, x, y, {up ? Button::kUpSkin : Button::kDownSkin, false, press, false, repeat}, target,
                  input);
}

// A lamp drives no module, so its target is none and its input 0. It is lit from the other side,
// by a report row or a chained lamp.
CWiringRow lamp(Field f, int x, int y, int style, float match, std::int32_t parameter = kNone) {
    CWiringRow r{CControl::kLamp,  f, M::kNone, 0, parameter, true, false, {}, nullptr, CLabelPlace::kAbove,
                 CPanelIcon::kNone};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.lampStyle = style;
    // The choices of a selector are spread evenly over 0 to 1: three give 0, 0.5 and 1, four give
    // thirds, five give quarters. Adding a choice therefore shifts the match values of the whole
    // group. The beat lamps use whole numbers instead, 0 to 3.
    r.setup.matchValue = match;
    return r;
}

// Displays neither drive a module nor stand for a parameter; report rows feed them. Cells counts
// the digit places and decimals the most that may follow the point, so the delay time, with 4 and
// 3, has room for values such as 1.234.
CWiringRow display(Field f, int x, int y, int cells, int decimals, float minimum, float maximum) {
    CWiringRow r{
        CControl::kDigitDisplay, f, M::kNone, 0, kNone, false, false, {}, nullptr, CLabelPlace::kAbove,
        CPanelIcon::kNone};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.cells = cells;
    r.setup.maxDecimals = decimals;
    // The range belongs to what the module reports. Displays fed with a control's 0 to 1 position
    // give the range to be shown, such as 0 to 100, while those whose module sends the finished
    // figure, such as a cutoff in Hz, keep 0 to 1.
    r.setup.minimum = minimum;
    r.setup.maximum = maximum;
    return r;
}

// Most knob displays show 0..100 in three cells.
CWiringRow percent(Field f, int x, int y) {
    return display(f, x, y, 3, 0, 0.0f, 100.0f);
}

using C = CEngineControls;

// Slot n sits at row n mod 5, column n div 5 of the bank's grid.
constexpr int slotX(int n) {
    // The remainder moves a slot sideways and the quotient moves it down. With five in
    // kDefaultRows, slot 7 stands two pitches to the right and one pitch below slot 0.
    return CSlotBank::kButtonX + CSlotBank::kButtonPitchX * (n % CSlotBank::kDefaultRows);
}
// Integer division makes slots 0 to 4 share one height and 5 to 9 the next. Both functions are
// based on the bank's own constants, so the buttons follow if its grid is changed.
constexpr int slotY(int n) {
    return CSlotBank::kButtonY + CSlotBank::kButtonPitchY * (n / CSlotBank::kDefaultRows);
}
// Builds the button for slot N, latching and with its place worked out from N. Slot 3 sends 3 / 9,
// about 0.333, to the bank's select input. Only slot 0 starts switched on, so that the ring begins
// with exactly one choice. The divisor 9 is the highest slot number and has to change along with
// the number of slots.
template <std::size_t N> CWiringRow slotButton() {
    constexpr int n = int(N);
    return button(&element<&C::slotButtons, N>, slotX(n), slotY(n),
                  {Button::kKeySkin, true, float(n) / 9.0f, n == 0, false}, M::kSlotBank, CSlotBank::kSelect,
                  kSample);
}
// Uses the button's coordinates plus the bank's vertical offset, so button and LED move together.
// It has no parameter of its own, because the button already carries the slot choice.
template <std::size_t N> CWiringRow slotLed() {
    constexpr int n = int(N);
    return lamp(&element<&C::slotLeds, N>, slotX(n), slotY(n) + CSlotBank::kLedOffsetY, CLamp::kBar, 1.0f);
}

// The beat-lamp driver lights the chained beat lamps over this link.
constexpr int kBeatLampLink = 2;

// A printed label (or icon) beside the control.
CWiringRow labelled(CWiringRow r, const char* text, CLabelPlace place = CLabelPlace::kAbove) {
    // The row comes in by value and goes out as a changed copy, which lets these wrappers be
    // nested around any helper. Only the pointer to the text is kept, so the text has to outlive
    // the table; the string literals used below do.
    r.label = text;
    r.labelPlace = place;
    return r;
}
// Ties a row to one of the panel's cutouts. It sets no other member, so it can go around labelled
// or inside it with the same result.
CWiringRow shownWith(CWiringRow r, CPanelCutout cutout) {
    r.cutout = cutout;
    return r;
}
// The picture takes the place of printed text: the label stays null and only the icon and its
// place are set. Used for the oscillator lamps, whose choices are wave shapes.
CWiringRow pictured(CWiringRow r, CPanelIcon icon) {
    r.icon = icon;
    r.labelPlace = CLabelPlace::kAbove;
    return r;
}

// The lower left of the panel is laid out in rows of sections: a header
// bar, then a line of labels, the knobs and the displays right below them.
// Knob and display positions come from a row's top so the rows stay even.
constexpr int kRow1 = 209, kRow2 = 276, kRow3 = 343, kRow4 = 410, kRow5 = 477;
// Knobs start 22 pixels below the top of their row, which leaves room for the header bar and the
// labels. Row 1 starts at 209, so its knobs stand at 231.
constexpr int knobY(int row) {
    return row + 22;
}
// 30 pixels below the knob's top, so a knob and its display keep their distance when a row is
// moved. In row 1 this gives 261.
constexpr int displayY(int row) {
    return row + 52;
}
// Knob columns of the filter rows, 35 pixels apart.
constexpr int col(int i) {
    // Column 0 starts at 8 and column 6 at 218. The envelope row uses seven columns and the LFO
    // row five, ending with the one at 148; each selector's x is chosen to clear the last knob, so
    // a further knob in a row means moving its selector too.
    return 8 + 35 * i;
}
// The faders of the pre filters and the waveshaper span both rows of the
// top sections.
constexpr int kTallFaderY = knobY(kRow1);
// Measured from the first row's knobs at 231, the travel ends at 319, which is beyond the second
// row's knob top at 298 and just short of its display at 328.
constexpr int kTallTravel = 88;
// Selector lamps: a button, then the lamps in a line with their marks above.
constexpr int kSelectorPitch = 14, kTypePitch = 16;

// A display centred under a knob (whose window starts one pixel right of x).
CWiringRow percentUnder(Field f, int knobX, int row) {
    // The shift of 2 is fixed and fits the three-cell window that percent makes. Unlike wideUnder,
    // it does not follow a change of the glyph width or the number of cells.
    return percent(f, knobX + 2, displayY(row));
}
CWiringRow wideUnder(Field f, int knobX, int row, int cells, int decimals, float minimum, float maximum) {
    // The window is as wide as its digits plus 3 pixels. Half of that is taken off the knob's
    // centre line at knobX + 15, so displays with different numbers of cells stay centred under
    // their knobs. The division drops the remainder, which puts the middle pixel of an odd width
    // exactly on that line.
    const int width = cells * CDigitDisplay::kGlyphWidth + 3;
    return display(f, knobX + 15 - width / 2, displayY(row), cells, decimals, minimum, maximum);
}

// Sections of the lower left (editor/panel_layout.cpp frames them).
constexpr int kPreX = 2, kShaperX = 108, kSynthX = 198, kRoutingX = 279;
// Starting points of the selector groups. The button stands here and its first lamp 18 pixels
// further right, with the rest following at kSelectorPitch or kTypePitch. The last profile lamp is
// thus at 255 + 18 + 42 = 315.
constexpr int kEnvSelectorX = 255, kLfoSelectorX = 188;
constexpr int kDistX = 2, kFlangerX = 66, kDelayX = 176;
// The post filter's knobs stand left of its curve, its type selector above it.
constexpr int kPostKnobX = 339, kPostResY = 404, kPostMixY = 464, kPostTypeY = 377;
// Buttons right of the sequencer grid and of the curve.
constexpr int kSideButtonX = 760;

// The helpers are not constexpr, so the language allows this table to be filled while the program
// starts up. Static objects in other source files should not read it from their constructors,
// since the order between files is not fixed. Modules that exist as a left and a right object are
// driven on the left one here; the matching report rows listen to the right one.
const CWiringRow kRows[] = {
    // Synth channel (left object; it passes everything to the right one).
    labelled(knob(&field<&C::synthDecayKnob>, kSynthX + 6, knobY(kRow1), 0.5f, M::kSynthLeft,
                  CSynthChannel::kDecay, kDecay),
             "Decay"),
    labelled(knob(&field<&C::synthGlideKnob>, kSynthX + 46, knobY(kRow1), 0.0f, M::kSynthLeft,
                  CSynthChannel::kGlide, kGlide),
             "Glide"),
    labelled(knob(&field<&C::synthDetuneKnob>, kSynthX + 6, knobY(kRow2), 0.5f, M::kSynthLeft,
                  CSynthChannel::kDetune, kDetune),
             "Detune"),
    labelled(knob(&field<&C::synthMixKnob>, kSynthX + 46, knobY(kRow2), 0.8f, M::kSynthLeft,
                  CSynthChannel::kMix, kSynthMix),
             "Mix"),
    percentUnder(&field<&C::synthDecayDisplay>, kSynthX + 6, kRow1),
    percentUnder(&field<&C::synthGlideDisplay>, kSynthX + 46, kRow1),
    percentUnder(&field<&C::synthDetuneDisplay>, kSynthX + 6, kRow2),
    percentUnder(&field<&C::synthMixDisplay>, kSynthX + 46, kRow2),
    // Pre filters: filter 1 above filter 2, the mix fader beside both; the
    // frequency displays show the cutoff in Hz.
    labelled(knob(&field<&C::preFrequency1Knob>, kPreX + 6, knobY(kRow1), 0.4f, M::kSynthLeft,
                  CSynthChannel::kPreFrequency1, kPreFrequency1),
             "Freq 1"),
    labelled(knob(&field<&C::preResonance1Knob>, kPreX + 44, knobY(kRow1), 0.5f, M::kSynthLeft,
                  CSynthChannel::kPreResonance1, kPreResonance1),
             "Res 1"),
    labelled(knob(&field<&C::preFrequency2Knob>, kPreX + 6, knobY(kRow2), 0.6f, M::kSynthLeft,
                  CSynthChannel::kPreFrequency2, kPreFrequency2),
             "Freq 2"),
    labelled(knob(&field<&C::preResonance2Knob>, kPreX + 44, knobY(kRow2), 0.5f, M::kSynthLeft,
                  CSynthChannel::kPreResonance2, kPreResonance2),
             "Res 2"),
    wideUnder(&field<&C::preFrequency1Display>, kPreX + 6, kRow1, 4, 0, 0.0f, 1.0f),
    percentUnder(&field<&C::preResonance1Display>, kPreX + 44, kRow1),
    wideUnder(&field<&C::preFrequency2Display>, kPreX + 6, kRow2, 4, 0, 0.0f, 1.0f),
    percentUnder(&field<&C::preResonance2Display>, kPreX + 44, kRow2),
    labelled(fader(&field<&C::preMixFader>, kPreX + 83, kTallFaderY, kTallTravel, 0.5f, CFader::kSmallThumb,
                   M::kSynthLeft, CSynthChannel::kPreMixRatio, kPreMixRatio),
             "Mix"),
    // Waveshaper: the five knots from the outside in.
    labelled(fader(&element<&C::wavetableFaders, 0>, kShaperX + 8, kTallFaderY, kTallTravel, 1.0f,
                   CFader::kSmallThumb, M::kWaveshaper, CWaveshaper::kWavetable1, kWavetable1),
             "1"),
    labelled(fader(&element<&C::wavetableFaders, 1>, kShaperX + 23, kTallFaderY, kTallTravel, 0.8f,
                   CFader::kSmallThumb, M::kWaveshaper, CWaveshaper::kWavetable2, kWavetable1 + 1),
             "2"),
    labelled(fader(&element<&C::wavetableFaders, 2>, kShaperX + 38, kTallFaderY, kTallTravel, 0.6f,
                   CFader::kSmallThumb, M::kWaveshaper, CWaveshaper::kWavetable3, kWavetable1 + 2),
             "3"),
    labelled(fader(&element<&C::wavetableFaders, 3>, kShaperX + 53, kTallFaderY, kTallTravel, 0.4f,
                   CFader::kSmallThumb, M::kWaveshaper, CWaveshaper::kWavetable4, kWavetable1 + 3),
             "4"),
    labelled(fader(&element<&C::wavetableFaders, 4>, kShaperX + 68, kTallFaderY, kTallTravel, 0.2f,
                   CFader::kSmallThumb, M::kWaveshaper, CWaveshaper::kWavetable5, kWavetable1 + 4),
             "5"),
    // Enveloped filter: Range, Offset, Sustain, Grain, Hold, Res, Mix.
    labelled(knob(&field<&C::envRangeKnob>, col(0), knobY(kRow3), 0.8f, M::kEnvFilterLeft, CEnvFilter::kRange,
                  kEnvRange),
             "Range"),
    labelled(knob(&field<&C::envOffsetKnob>, col(1), knobY(kRow3), 0.35f, M::kEnvFilterLeft,
                  CEnvFilter::kOffset, kEnvOffset),
             "Offset"),
    labelled(knob(&field<&C::envSustainKnob>, col(2), knobY(kRow3), 0.5f, M::kEnvFilterLeft,
                  CEnvFilter::kSustain, kEnvSustain),
             "Sustain"),
    labelled(knob(&field<&C::envGrainKnob>, col(3), knobY(kRow3), 0.18f, M::kEnvFilterLeft,
                  CEnvFilter::kGrain, kEnvGrain),
             "Grain"),
    labelled(knob(&field<&C::envHoldKnob>, col(4), knobY(kRow3), 0.5f, M::kEnvFilterLeft, CEnvFilter::kHold,
                  kEnvHold),
             "Hold"),
    labelled(knob(&field<&C::envResonanceKnob>, col(5), knobY(kRow3), 0.1f, M::kEnvFilterLeft,
                  CEnvFilter::kResonance, kEnvResonance),
             "Res"),
    labelled(knob(&field<&C::envMixKnob>, col(6), knobY(kRow3), 0.8f, M::kEnvFilterLeft, CEnvFilter::kMix,
                  kEnvMix),
             "Mix"),
    percentUnder(&field<&C::envRangeDisplay>, col(0), kRow3),
    percentUnder(&field<&C::envOffsetDisplay>, col(1), kRow3),
    percentUnder(&field<&C::envSustainDisplay>, col(2), kRow3),
    percentUnder(&field<&C::envGrainDisplay>, col(3), kRow3),
    percentUnder(&field<&C::envHoldDisplay>, col(4), kRow3),
    percentUnder(&field<&C::envResonanceDisplay>, col(5), kRow3),
    percentUnder(&field<&C::envMixDisplay>, col(6), kRow3),
    // Profile selector: A to D; type selector: LP, BP, HP.
    selector(&field<&C::envProfileButton>, kEnvSelectorX, knobY(kRow3) - 1, M::kEnvFilterLeft,
             CEnvFilter::kProfile),
    labelled(lamp(&element<&C::envProfileLamps, 0>, kEnvSelectorX + 18, knobY(kRow3), CLamp::kRound, 0.0f,
                  kEnvProfile),
             "A"),
    labelled(lamp(&element<&C::envProfileLamps, 1>, kEnvSelectorX + 18 + kSelectorPitch, knobY(kRow3),
                  CLamp::kRound, 0.33333334f),
             "B"),
    labelled(lamp(&element<&C::envProfileLamps, 2>, kEnvSelectorX + 18 + 2 * kSelectorPitch, knobY(kRow3),
                  CLamp::kRound, 0.6666667f),
             "C"),
    labelled(lamp(&element<&C::envProfileLamps, 3>, kEnvSelectorX + 18 + 3 * kSelectorPitch, knobY(kRow3),
                  CLamp::kRound, 1.0f),
             "D"),
    // The single-channel filter's types are low-, high- and band-pass, in
    // that order: each lamp is printed with the output it lights for.
    selector(&field<&C::envTypeButton>, kEnvSelectorX, knobY(kRow3) + 26, M::kEnvFilterLeft,
             CEnvFilter::kFilterType),
    labelled(lamp(&element<&C::envTypeLamps, 0>, kEnvSelectorX + 18, knobY(kRow3) + 28, CLamp::kRound, 0.0f,
                  kEnvType),
             "LP"),
    labelled(lamp(&element<&C::envTypeLamps, 1>, kEnvSelectorX + 18 + kTypePitch, knobY(kRow3) + 28,
                  CLamp::kRound, 0.5f),
             "HP"),
    labelled(lamp(&element<&C::envTypeLamps, 2>, kEnvSelectorX + 18 + 2 * kTypePitch, knobY(kRow3) + 28,
                  CLamp::kRound, 1.0f),
             "BP"),
    // LFO filter: Speed, Range, Offset, Res, Mix; the Speed display shows
    // oscillations per bar.
    labelled(knob(&field<&C::lfoSpeedKnob>, col(0), knobY(kRow4), 0.125f, M::kLfoFilter, CLfoFilter::kSpeed,
                  kLfoSpeed),
             "Speed"),
    labelled(knob(&field<&C::lfoRangeKnob>, col(1), knobY(kRow4), 0.5f, M::kLfoFilter, CLfoFilter::kRange,
                  kLfoRange),
             "Range"),
    labelled(knob(&field<&C::lfoOffsetKnob>, col(2), knobY(kRow4), 0.5f, M::kLfoFilter, CLfoFilter::kOffset,
                  kLfoOffset),
             "Offset"),
    labelled(knob(&field<&C::lfoResonanceKnob>, col(3), knobY(kRow4), 0.1f, M::kLfoFilter,
                  CLfoFilter::kResonance, kLfoResonance),
             "Res"),
    labelled(
        knob(&field<&C::lfoMixKnob>, col(4), knobY(kRow4), 0.8f, M::kLfoFilter, CLfoFilter::kMix, kLfoMix),
        "Mix"),
    wideUnder(&field<&C::lfoSpeedDisplay>, col(0), kRow4, 2, 1, 0.0f, 32.0f),
    percentUnder(&field<&C::lfoRangeDisplay>, col(1), kRow4),
    percentUnder(&field<&C::lfoOffsetDisplay>, col(2), kRow4),
    percentUnder(&field<&C::lfoResonanceDisplay>, col(3), kRow4),
    percentUnder(&field<&C::lfoMixDisplay>, col(4), kRow4),
    // The oscillator parameter reaches the button; its lamps report it.
    [] {
        // Written as a lambda called on the spot, because the selector helper has no argument for
        // a parameter and an initialiser list has no room for statements.
        CWiringRow r = selector(&field<&C::lfoOscillatorButton>, kLfoSelectorX, knobY(kRow4) - 1,
                                M::kLfoFilter, CLfoFilter::kOscillator);
        // The other selectors leave their parameter to the first lamp. Here the button has it as
        // well, and the first oscillator lamp repeats the same number, so the two rows have to be
        // changed together.
        r.parameter = kLfoOscillator;
        // With two rows on one parameter, this keeps the button's press value of -1, which only
        // means "next", from being reported as the setting. The lamp rows keep their reporting.
        r.reports = false;
        return r;
    }(),
    // Sine, square, sawtooth, triangle, random: the module's order.
    pictured(lamp(&element<&C::lfoOscillatorLamps, 0>, kLfoSelectorX + 18, knobY(kRow4), CLamp::kRound, 0.0f,
                  kLfoOscillator),
             CPanelIcon::kSine),
    pictured(lamp(&element<&C::lfoOscillatorLamps, 1>, kLfoSelectorX + 18 + kSelectorPitch, knobY(kRow4),
                  CLamp::kRound, 0.25f),
             CPanelIcon::kSquare),
    pictured(lamp(&element<&C::lfoOscillatorLamps, 2>, kLfoSelectorX + 18 + 2 * kSelectorPitch, knobY(kRow4),
                  CLamp::kRound, 0.5f),
             CPanelIcon::kSaw),
    pictured(lamp(&element<&C::lfoOscillatorLamps, 3>, kLfoSelectorX + 18 + 3 * kSelectorPitch, knobY(kRow4),
                  CLamp::kRound, 0.75f),
             CPanelIcon::kTriangle),
    pictured(lamp(&element<&C::lfoOscillatorLamps, 4>, kLfoSelectorX + 18 + 4 * kSelectorPitch, knobY(kRow4),
                  CLamp::kRound, 1.0f),
             CPanelIcon::kRandom),
    selector(&field<&C::lfoTypeButton>, kLfoSelectorX, knobY(kRow4) + 26, M::kLfoFilter,
             CLfoFilter::kFilterType),
    labelled(lamp(&element<&C::lfoTypeLamps, 0>, kLfoSelectorX + 18, knobY(kRow4) + 28, CLamp::kRound, 0.0f,
                  kLfoType),
             "LP"),
    labelled(lamp(&element<&C::lfoTypeLamps, 1>, kLfoSelectorX + 18 + kTypePitch, knobY(kRow4) + 28,
                  CLamp::kRound, 0.5f),
             "BP"),
    labelled(lamp(&element<&C::lfoTypeLamps, 2>, kLfoSelectorX + 18 + 2 * kTypePitch, knobY(kRow4) + 28,
                  CLamp::kRound, 1.0f),
             "HP"),
    labelled(toggle(&field<&C::lfoSyncSwitch>, 296, knobY(kRow4), Button::kLampKeySkin, true, M::kLfoFilter,
                    CLfoFilter::kSync, kLfoSync),
             "Sync"),
    // Envelope and LFO filters in series (on, lever down) or parallel; read by the chain.
    toggle(&field<&C::seriesSwitch>, kRoutingX + 15, 262, Button::kToggleSkin, true, M::kNone, 0, kSeries),
    // Post filter: knobs left of the curve, the type selector above it and
    // the scale and offset buttons right of it.
    labelled(knob(&field<&C::postResonanceKnob>, kPostKnobX, kPostResY, 0.1f, M::kPostFilterLeft,
                  CPostFilter::kResonance, kPostResonance),
             "Res"),
    labelled(knob(&field<&C::postMixKnob>, kPostKnobX, kPostMixY, 0.8f, M::kPostFilterLeft, CPostFilter::kMix,
                  kPostMix),
             "Mix"),
    percent(&field<&C::postResonanceDisplay>, kPostKnobX + 2, kPostResY + 31),
    percent(&field<&C::postMixDisplay>, kPostKnobX + 2, kPostMixY + 31),
    selector(&field<&C::postTypeButton>, 374, kPostTypeY, M::kPostFilterLeft, CPostFilter::kType),
    labelled(lamp(&element<&C::postTypeLamps, 0>, 393, kPostTypeY + 1, CLamp::kRound, 0.0f, kPostType), "LP",
             CLabelPlace::kRight),
    labelled(lamp(&element<&C::postTypeLamps, 1>, 425, kPostTypeY + 1, CLamp::kRound, 0.5f), "HP",
             CLabelPlace::kRight),
    labelled(lamp(&element<&C::postTypeLamps, 2>, 457, kPostTypeY + 1, CLamp::kRound, 1.0f), "BP",
             CLabelPlace::kRight),
    arrow(&field<&C::curveScaleUpButton>, kSideButtonX, 393, true, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kScaleUp),
    arrow(&field<&C::curveScaleDownButton>, kSideButtonX, 406, false, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kScaleDown),
    arrow(&field<&C::curveOffsetUpButton>, kSideButtonX, 436, true, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kOffsetUp),
    arrow(&field<&C::curveOffsetDownButton>, kSideButtonX, 449, false, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kOffsetDown),
    // Distortion, flanger, ping-pong delay.
    labelled(knob(&field<&C::distortionGainKnob>, kDistX + 16, knobY(kRow5), 0.0f, M::kDistortionLeft,
                  CDistortion::kGain, kDistortionGain),
             "Gain"),
    percentUnder(&field<&C::distortionGainDisplay>, kDistX + 16, kRow5),
    labelled(knob(&field<&C::flangerDepthKnob>, kFlangerX + 5, knobY(kRow5), 0.5f, M::kFlangerLeft,
                  CFlanger::kDepth, kFlangerDepth),
             "Depth"),
    labelled(knob(&field<&C::flangerSpeedKnob>, kFlangerX + 39, knobY(kRow5), 0.5f, M::kFlangerLeft,
                  CFlanger::kSpeed, kFlangerSpeed),
             "Speed"),
    labelled(knob(&field<&C::flangerMixKnob>, kFlangerX + 73, knobY(kRow5), 0.0f, M::kFlangerLeft,
                  CFlanger::kMix, kFlangerMix),
             "Mix"),
    percentUnder(&field<&C::flangerDepthDisplay>, kFlangerX + 5, kRow5),
    percentUnder(&field<&C::flangerSpeedDisplay>, kFlangerX + 39, kRow5),
    percentUnder(&field<&C::flangerMixDisplay>, kFlangerX + 73, kRow5),
    labelled(knob(&field<&C::delayTimeKnob>, kDelayX + 8, knobY(kRow5), 0.45f, M::kPingPongDelay,
                  CPingPongDelay::kTime, kDelayTime),
             "Time"),
    labelled(knob(&field<&C::delayFeedbackKnob>, kDelayX + 46, knobY(kRow5), 0.5f, M::kPingPongDelay,
                  CPingPongDelay::kFeedback, kDelayFeedback),
             "Feedback"),
    labelled(knob(&field<&C::delayMixKnob>, kDelayX + 84, knobY(kRow5), 0.0f, M::kPingPongDelay,
                  CPingPongDelay::kMix, kDelayMix),
             "Mix"),
    wideUnder(&field<&C::delayTimeDisplay>, kDelayX + 8, kRow5, 4, 3, 0.0f, 2.0f),
    percentUnder(&field<&C::delayFeedbackDisplay>, kDelayX + 46, kRow5),
    percentUnder(&field<&C::delayMixDisplay>, kDelayX + 84, kRow5),
    labelled(toggle(&field<&C::delaySyncSwitch>, kDelayX + 126, knobY(kRow5), Button::kLampKeySkin, true,
                    M::kPingPongDelay, CPingPongDelay::kSync, kDelaySync),
             "Sync"),
    // Stored with the patterns, linked to nothing and never shown.
    spareKnob(&field<&C::spareKnob1>),
    spareKnob(&field<&C::spareKnob2>),
    [] {
        // There is no helper for a spare fader, so an ordinary one is built and then hidden. It
        // needs a travel and a thumb style like any other fader, even though nobody sees it.
        CWiringRow r =
            fader(&field<&C::spareFader>, 0, 0, 110, 0.0f, CFader::kSmallThumb, M::kNone, 0, kNone);
        // Needed for the same reason as in spareKnob: the position 0, 0 is a filler and not a
        // place on the panel.
        r.hidden = true;
        return r;
    }(),
    // Sequencer view (zoom, scroll) right of the grid and transpose above it.
    arrow(&field<&C::zoomUpButton>, kSideButtonX, 225, true, 1.0f, false, M::kSequencer, CSequencer::kZoom),
    arrow(&field<&C::zoomDownButton>, kSideButtonX, 238, false, 0.0f, false, M::kSequencer,
          CSequencer::kZoom),
    arrow(&field<&C::scrollUpButton>, kSideButtonX, 270, true, 1.0f, true, M::kSequencer,
          CSequencer::kScroll),
    arrow(&field<&C::scrollDownButton>, kSideButtonX, 283, false, 0.0f, true, M::kSequencer,
          CSequencer::kScroll),
    arrow(&field<&C::transposeUpButton>, 745, 210, true, 1.0f, false, M::kSequencer, CSequencer::kTranspose),
    arrow(&field<&C::transposeDownButton>, 732, 210, false, 0.0f, false, M::kSequencer,
          CSequencer::kTranspose),
    labelled(display(&field<&C::transposeDisplay>, 700, 210, 3, 0, 0.0f, 1.0f), "Transpose",
             CLabelPlace::kLeft),
    // Master section.
    labelled(button(&field<&C::loadButton>, 7, 60, {Button::kLoadSkin, false, 1.0f, false, false},
                    M::kSlotBank, CSlotBank::kLoad),
             "Load"),
    // Play and stop stand where the sync offset stands while the host
    // drives the transport; each takes its printing along.
    shownWith(labelled(button(&field<&C::playButton>, 54, 60, {Button::kPlaySkin, false, 1.0f, false, false},
                              M::kSlotBank, CSlotBank::kPlayStop),
                       "Play"),
              CPanelCutout::kPlay),
    shownWith(labelled(button(&field<&C::stopButton>, 99, 60, {Button::kStopSkin, false, 0.0f, false, false},
                              M::kSlotBank, CSlotBank::kPlayStop),
                       "Stop"),
              CPanelCutout::kStop),
    arrow(&field<&C::syncOffsetUpButton>, 126, 59, true, -1.0f, true, M::kSlotBank, CSlotBank::kSyncOffset),
    arrow(&field<&C::syncOffsetDownButton>, 126, 72, false, -2.0f, true, M::kSlotBank,
          CSlotBank::kSyncOffset),
    shownWith(display(&field<&C::syncOffsetDisplay>, 90, 60, 2, 0, 0.0f, 1.0f), CPanelCutout::kSyncOffset),
    labelled(display(&field<&C::tempoDisplay>, 7, 99, 4, 1, 0.0f, 1.0f), "Tempo", CLabelPlace::kBelow),
    arrow(&field<&C::tempoUpButton>, 75, 98, true, 0.0f, true, M::kSlotBank, CSlotBank::kTempoUp),
    arrow(&field<&C::tempoDownButton>, 75, 111, false, 0.0f, true, M::kSlotBank, CSlotBank::kTempoDown),
    display(&field<&C::repeatsDisplay>, 90, 99, 2, 0, 0.0f, 1.0f),
    arrow(&field<&C::repeatsUpButton>, 126, 98, true, 0.0f, false, M::kSlotBank, CSlotBank::kRepeats),
    arrow(&field<&C::repeatsDownButton>, 126, 111, false, -1.0f, false, M::kSlotBank, CSlotBank::kRepeats),
    labelled(button(&field<&C::originalButton>, 7, 125, {Button::kLampKeySkin, false, 0.0f, false, true},
                    M::kSlotBank, CSlotBank::kOriginal),
             "Original", CLabelPlace::kRight),
    lamp(&element<&C::beatLamps, 0>, 81, 138, CLamp::kRound, 0.0f),
    lamp(&element<&C::beatLamps, 1>, 96, 138, CLamp::kRound, 1.0f),
    lamp(&element<&C::beatLamps, 2>, 111, 138, CLamp::kRound, 2.0f),
    lamp(&element<&C::beatLamps, 3>, 126, 138, CLamp::kRound, 3.0f),
    toggle(&field<&C::reverseSwitch>, 79, 155, Button::kToggleSkin, false, M::kSlotBank, CSlotBank::kReverse,
           kReverse),
    toggle(&field<&C::bypassSwitch>, 115, 155, Button::kToggleSkin, false, M::kNone, 0, kBypass),
    fader(&field<&C::masterLeftFader>, 151, 54, 110, 0.8f, CFader::kLargeThumb, M::kMasterVolumeLink,
          CFaderLink::kLeft, kMasterLeft),
    fader(&field<&C::masterRightFader>, 170, 54, 110, 0.8f, CFader::kLargeThumb, M::kMasterVolumeLink,
          CFaderLink::kRight, kMasterRight),
    toggle(&field<&C::volumeLinkButton>, 163, 192, Button::kLockSkin, true, M::kMasterVolumeLink,
           CFaderLink::kLinked, kNone),
    fader(&field<&C::inputVolumeFader>, 195, 54, 110, 0.8f, CFader::kLargeThumb, M::kNone, 0, kInputVolume),
    fader(&field<&C::processedVolumeFader>, 214, 54, 110, 0.8f, CFader::kLargeThumb, M::kNone, 0,
          kProcessedVolume),
    labelled(button(&field<&C::randomizeButton>, 7, 190, kPress, M::kEngine, CEngine::kRandomize), "Random",
             CLabelPlace::kRight),
    arrow(&field<&C::tempoWindowUpButton>, 766, 7, true, 1.0f, true, M::kSlotBank, CSlotBank::kTempoWindow),
    arrow(&field<&C::tempoWindowDownButton>, 766, 20, false, 0.0f, true, M::kSlotBank,
          CSlotBank::kTempoWindow),
    labelled(button(&field<&C::optionsButton>, 310, 11, {Button::kKeySkin, false, 1.0f, false, false},
                    M::kOptionsDialog, 1),
             "Options", CLabelPlace::kLeft),
    // Slot buttons: a latching ring, button n sends n / 9 to the bank and
    // reports parameter 51; its LED sits 14 pixels below it.
    slotButton<0>(),
    slotLed<0>(),
    slotButton<1>(),
    slotLed<1>(),
    slotButton<2>(),
    slotLed<2>(),
    slotButton<3>(),
    slotLed<3>(),
    slotButton<4>(),
    slotLed<4>(),
    slotButton<5>(),
    slotLed<5>(),
    slotButton<6>(),
    slotLed<6>(),
    slotButton<7>(),
    slotLed<7>(),
    slotButton<8>(),
    slotLed<8>(),
    slotButton<9>(),
    slotLed<9>(),
    // Beside the pattern grid: flashes when a pattern is stored.
    labelled(lamp(&field<&C::patternStoreLamp>, 302, 45, CLamp::kRound, 1.0f), "Store", CLabelPlace::kLeft),
};

// Each row gives a module, the number it sends under and the listener for it. For paired modules
// the source is the right object, the end of the chain, so a display shows a value that has passed
// through both. A turn of the Freq 1 knob shows the path: the left synth channel works out the
// cutoff and sends it as kPreCutoff1, the right one passes it on, and the display receives Hz. The
// knob's own 0 to 1 value, sent as kPreFrequency1, has no row and so never reaches that display.
const CReportRow kReports[] = {
    {M::kSynthRight, CSynthChannel::kDecay, &input1<&C::synthDecayDisplay>},
    {M::kSynthRight, CSynthChannel::kGlide, &input1<&C::synthGlideDisplay>},
    {M::kSynthRight, CSynthChannel::kDetune, &input1<&C::synthDetuneDisplay>},
    {M::kSynthRight, CSynthChannel::kMix, &input1<&C::synthMixDisplay>},
    {M::kSynthRight, CSynthChannel::kPreCutoff1, &input1<&C::preFrequency1Display>},
    {M::kSynthRight, CSynthChannel::kPreCutoff2, &input1<&C::preFrequency2Display>},
    {M::kSynthRight, CSynthChannel::kPreResonance1, &input1<&C::preResonance1Display>},
    {M::kSynthRight, CSynthChannel::kPreResonance2, &input1<&C::preResonance2Display>},
    {M::kEnvFilterRight, CEnvFilter::kRange, &input1<&C::envRangeDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kOffset, &input1<&C::envOffsetDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kSustain, &input1<&C::envSustainDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kGrain, &input1<&C::envGrainDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kHold, &input1<&C::envHoldDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kResonance, &input1<&C::envResonanceDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kMix, &input1<&C::envMixDisplay>},
    {M::kEnvFilterRight, CEnvFilter::kProfile, &input1At<&C::envProfileLamps, 0>},
    {M::kEnvFilterRight, CEnvFilter::kFilterType, &input1At<&C::envTypeLamps, 0>},
    {M::kLfoFilter, CLfoFilter::kSpeed, &input1<&C::lfoSpeedDisplay>},
    {M::kLfoFilter, CLfoFilter::kRange, &input1<&C::lfoRangeDisplay>},
    {M::kLfoFilter, CLfoFilter::kOffset, &input1<&C::lfoOffsetDisplay>},
    {M::kLfoFilter, CLfoFilter::kResonance, &input1<&C::lfoResonanceDisplay>},
    {M::kLfoFilter, CLfoFilter::kMix, &input1<&C::lfoMixDisplay>},
    {M::kLfoFilter, CLfoFilter::kOscillator, &input1At<&C::lfoOscillatorLamps, 0>},
    {M::kLfoFilter, CLfoFilter::kFilterType, &input1At<&C::lfoTypeLamps, 0>},
    // The slots' tempo goes through the delay to the LFO filter, which passes it on.
    {M::kLfoFilter, CLfoFilter::kTempo, &input1<&C::tempoDisplay>},
    {M::kPostFilterRight, CPostFilter::kResonance, &input1<&C::postResonanceDisplay>},
    {M::kPostFilterRight, CPostFilter::kMix, &input1<&C::postMixDisplay>},
    {M::kPostFilterRight, CPostFilter::kType, &input1At<&C::postTypeLamps, 0>},
    {M::kDistortionRight, CDistortion::kGain, &input1<&C::distortionGainDisplay>},
    {M::kFlangerRight, CFlanger::kDepth, &input1<&C::flangerDepthDisplay>},
    {M::kFlangerRight, CFlanger::kSpeed, &input1<&C::flangerSpeedDisplay>},
    {M::kFlangerRight, CFlanger::kMix, &input1<&C::flangerMixDisplay>},
    {M::kPingPongDelay, CPingPongDelay::kTime, &input1<&C::delayTimeDisplay>},
    {M::kPingPongDelay, CPingPongDelay::kFeedback, &input1<&C::delayFeedbackDisplay>},
    {M::kPingPongDelay, CPingPongDelay::kMix, &input1<&C::delayMixDisplay>},
    {M::kSequencer, CSequencer::kTransposeDisplay, &input1<&C::transposeDisplay>},
    {M::kBeatLampDriver, kBeatLampLink, &input1At<&C::beatLamps, 0>},
};

} // namespace

// The pointer leads into static storage and stays valid until the program ends, so the caller must
// not free it. The count goes out through the reference, as the pointer alone does not carry the
// table's size.
const CWiringRow* wiringRows(std::size_t& count) {
    // Taken from the array itself, so adding or removing a row needs no second edit. This works
    // only here, where the array type is visible; on the returned pointer the same expression
    // would give a wrong number.
    count = sizeof kRows / sizeof kRows[0];
    return kRows;
}

// The counterpart for the module-to-panel direction, under the same terms. The two counts are
// unrelated: many controls have no report row, and a group of lamps shares a single one.
const CReportRow* reportRows(std::size_t& count) {
    count = sizeof kReports / sizeof kReports[0];
    return kReports;
}
