#include "engine/wiring_table.h"

#include "engine/engine.h"

namespace {

using Field = CControl& (*)(CEngineControls&);
using M = ModuleId;
using Button = CImageButton;

template <auto Member> CControl& field(CEngineControls& c) {
    return c.*Member;
}
template <auto Member, std::size_t I> CControl& element(CEngineControls& c) {
    return (c.*Member)[I];
}
template <auto Member> CListener& input1(CEngineControls& c) {
    return c.*Member;
}
template <auto Member, std::size_t I> CListener& input1At(CEngineControls& c) {
    return (c.*Member)[I];
}

// Host parameters (plugin/parameter_table.cpp names them).
enum Parameter : std::int32_t {
    kNone = -1,
    kReverse = 0,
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
    kEnvProfile = 24,
    kEnvType = 25,
    kLfoSpeed = 26,
    kLfoRange = 27,
    kLfoOffset = 28,
    kLfoSync = 29,
    kLfoOscillator = 30,
    kLfoMix = 31,
    kLfoType = 32,
    kSeries = 33,
    kPostMix = 34,
    kPostResonance = 35,
    kPostType = 36,
    kDistortionGain = 37,
    kWavetable1 = 38,
    kLfoResonance = 43,
    kDelaySync = 44,
    kInputVolume = 45,
    kProcessedVolume = 46,
    kMasterLeft = 47,
    kMasterRight = 48,
    kSample = 51,
};

CWiringRow knob(Field f, int x, int y, float def, M target, int input, std::int32_t parameter) {
    CWiringRow r{CControl::kKnob, f, target, input, parameter, true, false, {}};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.defaultValue = def;
    return r;
}

CWiringRow spareKnob(Field f) {
    CWiringRow r = knob(f, 0, 0, 0.0f, M::kNone, 0, kNone);
    r.hidden = true;
    return r;
}

CWiringRow fader(Field f, int x, int y, int travel, float def, int thumb, M target, int input,
                 std::int32_t parameter) {
    CWiringRow r{CControl::kFader, f, target, input, parameter, true, false, {}};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.travel = travel;
    r.setup.defaultValue = def;
    r.setup.thumbStyle = thumb;
    return r;
}

struct ButtonStyle {
    int skin;
    bool latching;
    float press;
    bool initiallyOn;
    bool autoRepeat;
};
constexpr ButtonStyle kPress{Button::kLampKeySkin, false, 0.0f, false, false};

CWiringRow button(Field f, int x, int y, ButtonStyle s, M target, int input, std::int32_t parameter = kNone) {
    CWiringRow r{CControl::kImageButton, f, target, input, parameter, true, false, {}};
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
    return button(f, x, y, {Button::kKeySkin, false, -1.0f, false, false}, target, input);
}

CWiringRow arrow(Field f, int x, int y, bool up, float press, bool repeat, M target, int input) {
    return button(f, x, y, {up ? Button::kUpSkin : Button::kDownSkin, false, press, false, repeat}, target,
                  input);
}

CWiringRow lamp(Field f, int x, int y, int style, float match, std::int32_t parameter = kNone) {
    CWiringRow r{CControl::kLamp, f, M::kNone, 0, parameter, true, false, {}};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.lampStyle = style;
    r.setup.matchValue = match;
    return r;
}

CWiringRow display(Field f, int x, int y, int cells, int decimals, float minimum, float maximum) {
    CWiringRow r{CControl::kDigitDisplay, f, M::kNone, 0, kNone, false, false, {}};
    r.setup.x = x;
    r.setup.y = y;
    r.setup.cells = cells;
    r.setup.maxDecimals = decimals;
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
    return CSlotBank::kButtonX + CSlotBank::kButtonPitchX * (n % CSlotBank::kDefaultRows);
}
constexpr int slotY(int n) {
    return CSlotBank::kButtonY + CSlotBank::kButtonPitchY * (n / CSlotBank::kDefaultRows);
}
template <std::size_t N> CWiringRow slotButton() {
    constexpr int n = int(N);
    return button(&element<&C::slotButtons, N>, slotX(n), slotY(n),
                  {Button::kKeySkin, true, float(n) / 9.0f, n == 0, false}, M::kSlotBank, CSlotBank::kSelect,
                  kSample);
}
template <std::size_t N> CWiringRow slotLed() {
    constexpr int n = int(N);
    return lamp(&element<&C::slotLeds, N>, slotX(n), slotY(n) + CSlotBank::kLedOffsetY, CLamp::kBar, 1.0f);
}

// The beat-lamp driver lights the chained beat lamps over this link.
constexpr int kBeatLampLink = 2;

// Knob columns of the provisional layout: 40 pixels apart, display 32 below.
constexpr int col(int i) {
    return 10 + 40 * i;
}

const CWiringRow kRows[] = {
    // Synth channel (left object; it passes everything to the right one).
    knob(&field<&C::synthDecayKnob>, col(0), 260, 0.5f, M::kSynthLeft, CSynthChannel::kDecay, kDecay),
    knob(&field<&C::synthGlideKnob>, col(1), 260, 0.0f, M::kSynthLeft, CSynthChannel::kGlide, kGlide),
    knob(&field<&C::synthDetuneKnob>, col(2), 260, 0.5f, M::kSynthLeft, CSynthChannel::kDetune, kDetune),
    knob(&field<&C::synthMixKnob>, col(3), 260, 0.8f, M::kSynthLeft, CSynthChannel::kMix, kSynthMix),
    percent(&field<&C::synthDecayDisplay>, col(0), 292),
    percent(&field<&C::synthGlideDisplay>, col(1), 292),
    percent(&field<&C::synthDetuneDisplay>, col(2), 292),
    percent(&field<&C::synthMixDisplay>, col(3), 292),
    // Pre filters: the frequency displays show the cutoff in Hz.
    knob(&field<&C::preFrequency1Knob>, col(0), 320, 0.4f, M::kSynthLeft, CSynthChannel::kPreFrequency1,
         kPreFrequency1),
    knob(&field<&C::preResonance1Knob>, col(1), 320, 0.5f, M::kSynthLeft, CSynthChannel::kPreResonance1,
         kPreResonance1),
    knob(&field<&C::preFrequency2Knob>, col(3), 320, 0.6f, M::kSynthLeft, CSynthChannel::kPreFrequency2,
         kPreFrequency2),
    knob(&field<&C::preResonance2Knob>, col(4), 320, 0.5f, M::kSynthLeft, CSynthChannel::kPreResonance2,
         kPreResonance2),
    display(&field<&C::preFrequency1Display>, col(0), 352, 4, 0, 0.0f, 1.0f),
    percent(&field<&C::preResonance1Display>, col(1), 352),
    display(&field<&C::preFrequency2Display>, col(3), 352, 4, 0, 0.0f, 1.0f),
    percent(&field<&C::preResonance2Display>, col(4), 352),
    fader(&field<&C::preMixFader>, col(2) + 12, 316, 40, 0.5f, CFader::kSmallThumb, M::kSynthLeft,
          CSynthChannel::kPreMixRatio, kPreMixRatio),
    // Waveshaper.
    fader(&element<&C::wavetableFaders, 0>, 200, 256, 80, 1.0f, CFader::kSmallThumb, M::kWaveshaper,
          CWaveshaper::kWavetable1, kWavetable1),
    fader(&element<&C::wavetableFaders, 1>, 216, 256, 80, 0.8f, CFader::kSmallThumb, M::kWaveshaper,
          CWaveshaper::kWavetable2, kWavetable1 + 1),
    fader(&element<&C::wavetableFaders, 2>, 232, 256, 80, 0.6f, CFader::kSmallThumb, M::kWaveshaper,
          CWaveshaper::kWavetable3, kWavetable1 + 2),
    fader(&element<&C::wavetableFaders, 3>, 248, 256, 80, 0.4f, CFader::kSmallThumb, M::kWaveshaper,
          CWaveshaper::kWavetable4, kWavetable1 + 3),
    fader(&element<&C::wavetableFaders, 4>, 264, 256, 80, 0.2f, CFader::kSmallThumb, M::kWaveshaper,
          CWaveshaper::kWavetable5, kWavetable1 + 4),
    // Enveloped filter: Range, Offset, Sustain, Grain, Hold, Res, Mix.
    knob(&field<&C::envRangeKnob>, col(0), 400, 0.8f, M::kEnvFilterLeft, CEnvFilter::kRange, kEnvRange),
    knob(&field<&C::envOffsetKnob>, col(1), 400, 0.35f, M::kEnvFilterLeft, CEnvFilter::kOffset, kEnvOffset),
    knob(&field<&C::envSustainKnob>, col(2), 400, 0.5f, M::kEnvFilterLeft, CEnvFilter::kSustain, kEnvSustain),
    knob(&field<&C::envGrainKnob>, col(3), 400, 0.18f, M::kEnvFilterLeft, CEnvFilter::kGrain, kEnvGrain),
    knob(&field<&C::envHoldKnob>, col(4), 400, 0.5f, M::kEnvFilterLeft, CEnvFilter::kHold, kEnvHold),
    knob(&field<&C::envResonanceKnob>, col(5), 400, 0.1f, M::kEnvFilterLeft, CEnvFilter::kResonance,
         kEnvResonance),
    knob(&field<&C::envMixKnob>, col(6), 400, 0.8f, M::kEnvFilterLeft, CEnvFilter::kMix, kEnvMix),
    percent(&field<&C::envRangeDisplay>, col(0), 432),
    percent(&field<&C::envOffsetDisplay>, col(1), 432),
    percent(&field<&C::envSustainDisplay>, col(2), 432),
    percent(&field<&C::envGrainDisplay>, col(3), 432),
    percent(&field<&C::envHoldDisplay>, col(4), 432),
    percent(&field<&C::envResonanceDisplay>, col(5), 432),
    percent(&field<&C::envMixDisplay>, col(6), 432),
    selector(&field<&C::envProfileButton>, 290, 400, M::kEnvFilterLeft, CEnvFilter::kProfile),
    lamp(&element<&C::envProfileLamps, 0>, 308, 396, CLamp::kRound, 0.0f, kEnvProfile),
    lamp(&element<&C::envProfileLamps, 1>, 308, 408, CLamp::kRound, 0.33333334f),
    lamp(&element<&C::envProfileLamps, 2>, 308, 420, CLamp::kRound, 0.6666667f),
    lamp(&element<&C::envProfileLamps, 3>, 308, 432, CLamp::kRound, 1.0f),
    selector(&field<&C::envTypeButton>, 330, 400, M::kEnvFilterLeft, CEnvFilter::kFilterType),
    lamp(&element<&C::envTypeLamps, 0>, 348, 396, CLamp::kRound, 0.0f, kEnvType),
    lamp(&element<&C::envTypeLamps, 1>, 348, 408, CLamp::kRound, 0.5f),
    lamp(&element<&C::envTypeLamps, 2>, 348, 420, CLamp::kRound, 1.0f),
    // LFO filter: Speed, Range, Offset, Res, Mix; the Speed display shows
    // oscillations per bar.
    knob(&field<&C::lfoSpeedKnob>, col(0), 470, 0.125f, M::kLfoFilter, CLfoFilter::kSpeed, kLfoSpeed),
    knob(&field<&C::lfoRangeKnob>, col(1), 470, 0.5f, M::kLfoFilter, CLfoFilter::kRange, kLfoRange),
    knob(&field<&C::lfoOffsetKnob>, col(2), 470, 0.5f, M::kLfoFilter, CLfoFilter::kOffset, kLfoOffset),
    knob(&field<&C::lfoResonanceKnob>, col(3), 470, 0.1f, M::kLfoFilter, CLfoFilter::kResonance,
         kLfoResonance),
    knob(&field<&C::lfoMixKnob>, col(4), 470, 0.8f, M::kLfoFilter, CLfoFilter::kMix, kLfoMix),
    display(&field<&C::lfoSpeedDisplay>, col(0), 502, 2, 1, 0.0f, 32.0f),
    percent(&field<&C::lfoRangeDisplay>, col(1), 502),
    percent(&field<&C::lfoOffsetDisplay>, col(2), 502),
    percent(&field<&C::lfoResonanceDisplay>, col(3), 502),
    percent(&field<&C::lfoMixDisplay>, col(4), 502),
    // The oscillator parameter reaches the button; its lamps report it.
    [] {
        CWiringRow r =
            selector(&field<&C::lfoOscillatorButton>, 210, 470, M::kLfoFilter, CLfoFilter::kOscillator);
        r.parameter = kLfoOscillator;
        r.reports = false;
        return r;
    }(),
    lamp(&element<&C::lfoOscillatorLamps, 0>, 228, 466, CLamp::kRound, 0.0f, kLfoOscillator),
    lamp(&element<&C::lfoOscillatorLamps, 1>, 228, 478, CLamp::kRound, 0.25f),
    lamp(&element<&C::lfoOscillatorLamps, 2>, 228, 490, CLamp::kRound, 0.5f),
    lamp(&element<&C::lfoOscillatorLamps, 3>, 228, 502, CLamp::kRound, 0.75f),
    lamp(&element<&C::lfoOscillatorLamps, 4>, 228, 514, CLamp::kRound, 1.0f),
    selector(&field<&C::lfoTypeButton>, 250, 470, M::kLfoFilter, CLfoFilter::kFilterType),
    lamp(&element<&C::lfoTypeLamps, 0>, 268, 466, CLamp::kRound, 0.0f, kLfoType),
    lamp(&element<&C::lfoTypeLamps, 1>, 268, 478, CLamp::kRound, 0.5f),
    lamp(&element<&C::lfoTypeLamps, 2>, 268, 490, CLamp::kRound, 1.0f),
    toggle(&field<&C::lfoSyncSwitch>, 290, 470, Button::kLampKeySkin, true, M::kLfoFilter, CLfoFilter::kSync,
           kLfoSync),
    // Envelope and LFO filters in series (on) or parallel; read by the chain.
    toggle(&field<&C::seriesSwitch>, 320, 466, Button::kToggleSkin, true, M::kNone, 0, kSeries),
    // Post filter and the buttons beside the curve display.
    knob(&field<&C::postResonanceKnob>, 374, 380, 0.1f, M::kPostFilterLeft, CPostFilter::kResonance,
         kPostResonance),
    knob(&field<&C::postMixKnob>, 414, 380, 0.8f, M::kPostFilterLeft, CPostFilter::kMix, kPostMix),
    percent(&field<&C::postResonanceDisplay>, 374, 412),
    percent(&field<&C::postMixDisplay>, 414, 412),
    selector(&field<&C::postTypeButton>, 454, 380, M::kPostFilterLeft, CPostFilter::kType),
    lamp(&element<&C::postTypeLamps, 0>, 472, 376, CLamp::kRound, 0.0f, kPostType),
    lamp(&element<&C::postTypeLamps, 1>, 472, 388, CLamp::kRound, 0.5f),
    lamp(&element<&C::postTypeLamps, 2>, 472, 400, CLamp::kRound, 1.0f),
    arrow(&field<&C::curveScaleUpButton>, 766, 366, true, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kScaleUp),
    arrow(&field<&C::curveScaleDownButton>, 766, 379, false, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kScaleDown),
    arrow(&field<&C::curveOffsetUpButton>, 766, 396, true, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kOffsetUp),
    arrow(&field<&C::curveOffsetDownButton>, 766, 409, false, 1.0f, true, M::kPostFilterCurve,
          CPostFilterCurve::kOffsetDown),
    // Distortion, flanger, ping-pong delay.
    knob(&field<&C::distortionGainKnob>, 500, 380, 0.0f, M::kDistortionLeft, CDistortion::kGain,
         kDistortionGain),
    percent(&field<&C::distortionGainDisplay>, 500, 412),
    knob(&field<&C::flangerDepthKnob>, 540, 380, 0.5f, M::kFlangerLeft, CFlanger::kDepth, kFlangerDepth),
    knob(&field<&C::flangerSpeedKnob>, 580, 380, 0.5f, M::kFlangerLeft, CFlanger::kSpeed, kFlangerSpeed),
    knob(&field<&C::flangerMixKnob>, 620, 380, 0.0f, M::kFlangerLeft, CFlanger::kMix, kFlangerMix),
    percent(&field<&C::flangerDepthDisplay>, 540, 412),
    percent(&field<&C::flangerSpeedDisplay>, 580, 412),
    percent(&field<&C::flangerMixDisplay>, 620, 412),
    knob(&field<&C::delayTimeKnob>, 374, 460, 0.45f, M::kPingPongDelay, CPingPongDelay::kTime, kDelayTime),
    knob(&field<&C::delayFeedbackKnob>, 414, 460, 0.5f, M::kPingPongDelay, CPingPongDelay::kFeedback,
         kDelayFeedback),
    knob(&field<&C::delayMixKnob>, 454, 460, 0.0f, M::kPingPongDelay, CPingPongDelay::kMix, kDelayMix),
    display(&field<&C::delayTimeDisplay>, 374, 492, 4, 3, 0.0f, 2.0f),
    percent(&field<&C::delayFeedbackDisplay>, 414, 492),
    percent(&field<&C::delayMixDisplay>, 454, 492),
    toggle(&field<&C::delaySyncSwitch>, 500, 460, Button::kLampKeySkin, true, M::kPingPongDelay,
           CPingPongDelay::kSync, kDelaySync),
    // Stored with the patterns, linked to nothing and never shown.
    spareKnob(&field<&C::spareKnob1>),
    spareKnob(&field<&C::spareKnob2>),
    [] {
        CWiringRow r =
            fader(&field<&C::spareFader>, 0, 0, 110, 0.0f, CFader::kSmallThumb, M::kNone, 0, kNone);
        r.hidden = true;
        return r;
    }(),
    // Sequencer view (zoom, scroll) and transpose.
    arrow(&field<&C::zoomUpButton>, 760, 225, true, 1.0f, false, M::kSequencer, CSequencer::kZoom),
    arrow(&field<&C::zoomDownButton>, 760, 238, false, 0.0f, false, M::kSequencer, CSequencer::kZoom),
    arrow(&field<&C::scrollUpButton>, 760, 260, true, 1.0f, true, M::kSequencer, CSequencer::kScroll),
    arrow(&field<&C::scrollDownButton>, 760, 273, false, 0.0f, true, M::kSequencer, CSequencer::kScroll),
    arrow(&field<&C::transposeUpButton>, 160, 225, true, 1.0f, false, M::kSequencer, CSequencer::kTranspose),
    arrow(&field<&C::transposeDownButton>, 160, 238, false, 0.0f, false, M::kSequencer,
          CSequencer::kTranspose),
    display(&field<&C::transposeDisplay>, 126, 226, 3, 0, 0.0f, 1.0f),
    // Master section.
    button(&field<&C::loadButton>, 7, 60, {Button::kLoadSkin, false, 1.0f, false, false}, M::kSlotBank,
           CSlotBank::kLoad),
    button(&field<&C::playButton>, 54, 60, {Button::kPlaySkin, false, 1.0f, false, false}, M::kSlotBank,
           CSlotBank::kPlayStop),
    button(&field<&C::stopButton>, 99, 60, {Button::kStopSkin, false, 0.0f, false, false}, M::kSlotBank,
           CSlotBank::kPlayStop),
    arrow(&field<&C::syncOffsetUpButton>, 126, 59, true, -1.0f, true, M::kSlotBank, CSlotBank::kSyncOffset),
    arrow(&field<&C::syncOffsetDownButton>, 126, 72, false, -2.0f, true, M::kSlotBank,
          CSlotBank::kSyncOffset),
    display(&field<&C::syncOffsetDisplay>, 90, 60, 2, 0, 0.0f, 1.0f),
    display(&field<&C::tempoDisplay>, 7, 99, 4, 1, 0.0f, 1.0f),
    arrow(&field<&C::tempoUpButton>, 75, 98, true, 0.0f, true, M::kSlotBank, CSlotBank::kTempoUp),
    arrow(&field<&C::tempoDownButton>, 75, 111, false, 0.0f, true, M::kSlotBank, CSlotBank::kTempoDown),
    display(&field<&C::repeatsDisplay>, 90, 99, 2, 0, 0.0f, 1.0f),
    arrow(&field<&C::repeatsUpButton>, 126, 98, true, 0.0f, false, M::kSlotBank, CSlotBank::kRepeats),
    arrow(&field<&C::repeatsDownButton>, 126, 111, false, -1.0f, false, M::kSlotBank, CSlotBank::kRepeats),
    button(&field<&C::originalButton>, 7, 125, {Button::kLampKeySkin, false, 0.0f, false, true}, M::kSlotBank,
           CSlotBank::kOriginal),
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
    button(&field<&C::randomizeButton>, 7, 190, kPress, M::kEngine, CEngine::kRandomize),
    arrow(&field<&C::tempoWindowUpButton>, 766, 7, true, 1.0f, true, M::kSlotBank, CSlotBank::kTempoWindow),
    arrow(&field<&C::tempoWindowDownButton>, 766, 20, false, 0.0f, true, M::kSlotBank,
          CSlotBank::kTempoWindow),
    button(&field<&C::optionsButton>, 310, 11, {Button::kKeySkin, false, 1.0f, false, false},
           M::kOptionsDialog, 1),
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
    lamp(&field<&C::patternStoreLamp>, 352, 160, CLamp::kRound, 1.0f),
};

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

const CWiringRow* wiringRows(std::size_t& count) {
    count = sizeof kRows / sizeof kRows[0];
    return kRows;
}

const CReportRow* reportRows(std::size_t& count) {
    count = sizeof kReports / sizeof kReports[0];
    return kReports;
}
