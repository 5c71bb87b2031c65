#pragma once

// The "window" a headless host passes to effEditOpen instead of a native
// handle. Plain C layout, shared by vornix-host and the plug-in's headless
// backend, so the two meet only through the binary interface. The host owns
// the record and its pixel buffer for as long as the editor is open.
#include <cstdint>

namespace vx::gui {

struct VxHeadlessEvent {
    std::int32_t type;   // VxHeadlessEventType
    std::int32_t x, y;   // frame coordinates
    std::uint32_t flags; // VxHeadlessFlags
    // Key of platform/gui/view.h for key events; for wheel events the turn
    // in 120ths of a notch (positive: away from the user, or to the right).
    std::int32_t key;
};

// The flags and the wheel's unit as the record carries them (the same as
// MouseFlags and kWheelDelta of platform/gui/view.h).
enum VxHeadlessFlags : std::uint32_t {
    kVxFlagLeft = 1,
    kVxFlagRight = 2,
    kVxFlagShift = 4,
    kVxFlagControl = 8
};
constexpr std::int32_t kVxWheelNotch = 120;

enum VxHeadlessEventType : std::int32_t {
    kVxLeftDown = 1,
    kVxLeftUp,
    kVxRightDown,
    kVxRightUp,
    kVxMouseMove,
    kVxKeyDown,
    kVxCancelMode,
    kVxWheel,
    kVxHorizontalWheel,
    // Files dragged over (x, y), the drag gone, the files dropped at (x, y):
    // the files are the record's dropFiles as the event is taken.
    kVxDragOver,
    kVxDragLeave,
    kVxDrop,
};

struct VxHeadlessParent {
    static constexpr std::uint32_t kMagic = 0x50485856; // "VXHP" little-endian
    static constexpr std::uint32_t kVersion = 2;
    static constexpr int kMaxEvents = 64;

    std::uint32_t magic;
    std::uint32_t version;
    // Pixel buffer of capacity width x height (0x00RRGGBB, rows top to
    // bottom); the plug-in copies its frame there whenever it presents,
    // clipped to the capacity, and records the size it presented.
    std::int32_t width, height;
    std::uint32_t* pixels;
    std::int32_t frameWidth, frameHeight;
    std::uint32_t presents;
    // When useHostClock is set the plug-in's timers run on clockMs, which
    // the host advances, instead of the system clock.
    std::uint32_t useHostClock;
    std::uint32_t clockMs;
    // The host sets closed when its window goes away (the editor tree is
    // then destroyed without effEditClose, as a real host window may be).
    std::uint32_t closed;
    // Input the plug-in takes at its next idle: it handles events[0..count)
    // and sets count to 0.
    std::int32_t eventCount;
    VxHeadlessEvent events[kMaxEvents];
    // The files of the drag events: full paths (UTF-8), each ended by a 0,
    // the list by an empty one (nullptr: no files). At most kMaxDropBytes
    // are read.
    const char* dropFiles;
    static constexpr int kMaxDropBytes = 1 << 16;
    // What the plug-in answered to the last drag event: 1 accepted, 0 not.
    std::int32_t dropAccepted;
};

// A record over a host's pixel buffer of width x height, all else zero.
inline VxHeadlessParent headlessParentOver(std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    VxHeadlessParent p{};
    p.magic = VxHeadlessParent::kMagic;
    p.version = VxHeadlessParent::kVersion;
    p.width = width;
    p.height = height;
    p.pixels = pixels;
    return p;
}

} // namespace vx::gui
