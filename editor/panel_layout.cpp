#include "editor/panel_layout.h"

namespace {

using W = CPanelWellKind;
using A = CMarkAlign;

// Top: master section, patterns and slots, output level, the loop. Lower
// left: the sound path in reading order (pre filters, waveshaper, synth,
// filter routing; enveloped filter; LFO filter; distortion, flanger,
// delay). Right: the sequencer with its transpose, the post filter with
// its curve.
const CPanelSection kSections[] = {
    {{2, 34, 235, 173}, "MASTER"},
    {{238, 34, 81, 173}, "PATTERNS"},
    {{320, 34, 45, 163}, "LEVEL"},
    {{366, 34, 417, 163}, "LOOP"},
    {{2, 209, 104, 133}, "PRE FILTERS"},
    {{108, 209, 88, 133}, "WAVESHAPER"},
    {{198, 209, 79, 133}, "SYNTH"},
    {{279, 209, 55, 133}, "ROUTING"},
    {{2, 343, 330, 66}, "ENVELOPE FILTER"},
    {{2, 410, 330, 66}, "LFO FILTER"},
    {{2, 477, 62, 66}, "DRIVE"},
    {{66, 477, 108, 66}, "FLANGER"},
    {{176, 477, 156, 66}, "PING-PONG DELAY"},
    {{336, 198, 447, 165}, "SEQUENCER"},
    {{336, 364, 447, 181}, "POST FILTER"},
};

// The windows that paint themselves (their owners fix these rectangles).
const CPanelWell kWells[] = {
    {W::kInfoLine, {374, 11, 390, 18}},   {W::kWaveform, {374, 57, 384, 135}},
    {W::kLevelMeter, {322, 52, 40, 142}}, {W::kPatternGrid, {242, 66, 75, 75}},
    {W::kKeyStrip, {342, 225, 20, 136}},  {W::kSequencer, {374, 225, 383, 135}},
    {W::kCurve, {374, 393, 383, 135}},
};

const CPanelMark kMarks[] = {
    // Master section: the offset controls replace play and stop while the
    // host drives the transport.
    {113, 86, "Sync offset", A::kCentre, CPanelCutout::kSyncOffset},
    {89, 114, "Repeats", A::kLeft},
    {77, 139, "Beat", A::kRight},
    {88, 196, "Reverse", A::kCentre},
    {132, 196, "Bypass", A::kCentre},
    {169, 45, "Master", A::kCentre},
    {159, 196, "L", A::kCentre},
    {180, 196, "R", A::kCentre},
    {212, 45, "Mix", A::kCentre},
    {202, 196, "Dry", A::kSmall},
    {222, 196, "Wet", A::kSmall},
    {279, 144, "Loop slots", A::kCentre},
    // Under the tempo window arrows, in the loop section's header (clear of
    // its edge).
    {769, 36, "BPM", A::kHeader},
    // The routing switch: lever up parallel, down series.
    {308, 224, "Env/LFO", A::kCentre},
    {308, 250, "Parallel", A::kCentre},
    {308, 303, "Series", A::kCentre},
    // Beside the buttons right of the sequencer grid and the curve.
    {778, 237, "ZOOM", A::kVertical},
    {778, 289, "SCROLL", A::kVertical},
    {778, 411, "SCALE", A::kVertical},
    {778, 455, "OFFSET", A::kVertical},
};

// Each holds every pixel its printing touches, anti-aliasing included, and
// no other cutout's.
const CPanelCutoutPlace kCutouts[] = {
    {CPanelCutout::kPlay, 3006, {54, 46, 32, 13}},
    {CPanelCutout::kStop, 3007, {99, 46, 32, 13}},
    {CPanelCutout::kSyncOffset, 3008, {84, 59, 60, 39}},
};

} // namespace

const CPanelCutoutPlace* panelCutouts(std::size_t& count) {
    count = sizeof kCutouts / sizeof kCutouts[0];
    return kCutouts;
}

const CPanelCutoutPlace* panelCutout(CPanelCutout cutout) {
    for (const CPanelCutoutPlace& c : kCutouts)
        if (c.cutout == cutout) return &c;
    return nullptr;
}

const CPanelSection* panelSections(std::size_t& count) {
    count = sizeof kSections / sizeof kSections[0];
    return kSections;
}

const CPanelWell* panelWells(std::size_t& count) {
    count = sizeof kWells / sizeof kWells[0];
    return kWells;
}

const CPanelMark* panelMarks(std::size_t& count) {
    count = sizeof kMarks / sizeof kMarks[0];
    return kMarks;
}
