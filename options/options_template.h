#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Dialog template 3070, the options dialog, as data: the Win32 dialog builds
// its in-memory template from it and the in-editor dialog lays its controls
// out from it, so both look alike. Coordinates are dialog units.
namespace vx::options {

enum ControlId : int {
    kNoId = -1,
    kIdOk = 1,
    kIdCancel = 2,
    kIdSetAsDefault = 3,
    kIdHelp = 5,
    kIdCompleteOverwrite = 3004,
    kIdOverwriteWhileDown = 3006,
    kIdPlaybackNotesDown = 3008,
    kIdPlaybackAlways = 3009,
    kIdPlaybackSustain = 3010,
    kIdMorphTime = 3011,
    kIdRefreshRate = 3012,
    kIdMorphEnabled = 3014,
    kIdAutoStore = 3015,
    kIdSyncToHost = 3016,
    kIdNotRandomized = 3017,
    kIdRandomized = 3018,
    kIdToNotRandomized = 3019,
    kIdToRandomized = 3020,
    kIdPreview = 3021,
    kIdBypassOnPreview = 3022,
    kIdWidth = 3024,
    kIdHeight = 3025,
    kIdZoom = 3026,
};

enum class ControlKind : std::uint8_t {
    kGroupBox,
    kCheckBox,
    kRadio,
    kStatic,
    kSlider,
    kListBox,
    kButton,
    kEdit
};

enum ControlFlags : unsigned {
    kFlagNone = 0,
    kDefaultButton = 1u << 0,
    kStartsDisabled = 1u << 1,
    kDigitsOnly = 1u << 2,
    kSorted = 1u << 3, // list boxes: sorted by text
    kNotify = 1u << 4, // list boxes: report selection and double clicks
    kVerticalScroll = 1u << 5,
    kOwnGroup = 1u << 6, // radio buttons: each a group of its own
    kNoTicks = 1u << 7,  // sliders: horizontal, both sides, no ticks
};

struct DialogControl {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, w, h;
    unsigned flags;
};

struct DialogTemplate {
    int id;
    const char* title;
    const char* font;
    int fontPoints;
    int width, height;
    std::span<const DialogControl> controls;
};

// [any] Template 3070.
const DialogTemplate& optionsTemplate();
// [any] The control with this id, nullptr when none (or kNoId).
const DialogControl* findControl(const DialogTemplate& t, int id);

// Dialog units to pixels with the base units of 8-point MS Sans Serif.
inline int dialogUnitsToPixelsX(int du) {
    return (du * 6 + 2) / 4;
}
inline int dialogUnitsToPixelsY(int du) {
    return (du * 13 + 4) / 8;
}

} // namespace vx::options
