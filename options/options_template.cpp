/*
 * Describes the options dialog as one constant table of rows and hands it out by reference, with a
 * lookup by control id. Nothing is built or copied at run time: the template holds a span over the
 * static table, and findControl returns a pointer into that same table.
 */
#include "options/options_template.h"

#include <iterator>

namespace vx::options {
namespace {

using K = ControlKind;
// Since each radio button is a group of its own, the table does not say which ones exclude each
// other. Code that shows them has to know the sets by their ids.
constexpr unsigned kRadioFlags = kOwnGroup;
constexpr unsigned kListFlags = kSorted | kNotify | kVerticalScroll;

// Rows with kNoId are frames and captions that cannot be looked up; a control whose state is read
// or set needs an id of its own. The lowest row ends at 298 + 14 = 312 and the rightmost at 225 +
// 46 = 271, inside the 277 by 319 dialog.
constexpr DialogControl kControls[] = {
    {kNoId, K::kGroupBox, "Wav File", 5, 5, 265, 25, kFlagNone},
    {kIdPreview, K::kCheckBox, "Preview before loading.", 15, 15, 95, 10, kFlagNone},
    {kIdBypassOnPreview, K::kCheckBox, "Preview in bypass mode.", 165, 15, 95, 10, kStartsDisabled},
    {kNoId, K::kGroupBox, "Sequencer", 5, 35, 265, 80, kFlagNone},
    {kNoId, K::kStatic, "Note data from host:", 15, 45, 65, 8, kFlagNone},
    {kIdCompleteOverwrite, K::kRadio, "completely overwrites sequence data.", 85, 45, 135, 8, kRadioFlags},
    {kIdOverwriteWhileDown, K::kRadio, "only overwrites sequence data while notes are down.", 85, 55, 184, 8,
     kRadioFlags},
    {kNoId, K::kStatic, "Enable playback:", 15, 70, 60, 10, kFlagNone},
    {kIdPlaybackNotesDown, K::kRadio, "when notes are down.", 85, 70, 88, 8, kRadioFlags},
    {kIdPlaybackAlways, K::kRadio, "all the time.", 85, 80, 88, 8, kRadioFlags},
    {kIdPlaybackSustain, K::kRadio, "while the sustain pedal is down.", 85, 90, 117, 8, kRadioFlags},
    {kIdSyncToHost, K::kCheckBox, "Sync to host", 15, 100, 65, 10, kFlagNone},
    {kNoId, K::kGroupBox, "Pattern", 5, 120, 265, 40, kFlagNone},
    {kIdAutoStore, K::kCheckBox, "Automatically store existing pattern on new pattern selection.", 15, 130,
     215, 10, kFlagNone},
    {kIdMorphEnabled, K::kCheckBox, "Morph between patterns.", 15, 145, 95, 10, kFlagNone},
    {kIdMorphTime, K::kSlider, "", 115, 145, 90, 12, kNoTicks},
    {kNoId, K::kStatic, "Morph duration", 210, 145, 50, 10, kFlagNone},
    {kNoId, K::kGroupBox, "Randomize", 5, 165, 265, 80, kFlagNone},
    {kNoId, K::kStatic, "Items not to randomize:", 15, 175, 105, 10, kFlagNone},
    {kNoId, K::kStatic, "Items to randomize:", 150, 176, 105, 10, kFlagNone},
    {kIdNotRandomized, K::kListBox, "", 15, 186, 110, 50, kListFlags},
    {kIdRandomized, K::kListBox, "", 150, 186, 110, 50, kListFlags},
    {kIdToNotRandomized, K::kButton, "<-", 130, 190, 15, 15, kFlagNone},
    {kIdToRandomized, K::kButton, "->", 130, 215, 15, 15, kFlagNone},
    {kNoId, K::kGroupBox, "Display", 5, 250, 265, 41, kFlagNone},
    {kNoId, K::kStatic, "Size:", 15, 260, 20, 10, kFlagNone},
    {kIdWidth, K::kEdit, "", 35, 259, 24, 12, kDigitsOnly},
    {kNoId, K::kStatic, "piexls wide by", 65, 260, 50, 10, kFlagNone},
    {kIdHeight, K::kEdit, "", 115, 259, 24, 12, kDigitsOnly},
    {kNoId, K::kStatic, "piexls high.", 145, 260, 40, 10, kFlagNone},
    {kNoId, K::kStatic, "Zoom:", 192, 260, 22, 10, kFlagNone},
    {kIdZoom, K::kEdit, "", 214, 259, 20, 12, kDigitsOnly},
    {kNoId, K::kStatic, "%", 237, 260, 10, 10, kFlagNone},
    {kNoId, K::kStatic, "Slow refresh (low CPU usage)", 15, 275, 99, 10, kFlagNone},
    {kIdRefreshRate, K::kSlider, "", 110, 275, 52, 12, kNoTicks},
    {kNoId, K::kStatic, "Fast refresh (high CPU usage)", 165, 275, 97, 10, kFlagNone},
    {kIdSetAsDefault, K::kButton, "Set as default", 5, 298, 65, 14, kFlagNone},
    {kIdHelp, K::kButton, "Help", 100, 298, 46, 14, kFlagNone},
    {kIdOk, K::kButton, "OK", 175, 298, 42, 14, kDefaultButton},
    {kIdCancel, K::kButton, "Cancel", 225, 298, 46, 14, kFlagNone},
};

// With the header's conversion the size comes to 416 by 518 pixels: (277 * 6 + 2) / 4 and (319 *
// 13 + 4) / 8.
constexpr DialogTemplate kOptions{3070, "Vornix Options", "MS Sans Serif", 8, 277, 319, kControls};

} // namespace

const DialogTemplate& optionsTemplate() {
    return kOptions;
}

const DialogControl* findControl(const DialogTemplate& t, int id) {
    // Many rows share kNoId, so without this test the search would return the first frame.
    if (id == kNoId) return nullptr;
    // The first match wins, so ids other than kNoId must stay unique in the table.
    for (const DialogControl& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

} // namespace vx::options
