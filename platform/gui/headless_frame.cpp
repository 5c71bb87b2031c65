/*
 * Runs an editor frame against a plain record in the host's memory instead of a native window.
 * Painted pixels go out through present, and input comes in through pump, which replays the
 * record's events on the window root and writes drag answers back. isHeadlessParent has to accept
 * a handle before it is treated as such a record. The record is shared with the host and no lock
 * is taken here.
 */
#include "platform/gui/headless_frame.h"

#include "platform/gui/platform_frame.h"
#include "platform/sys/clock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace vx::gui {

// pump passes flags and wheel turns on untranslated, which works only while both sets of values
// agree.
static_assert(unsigned(kVxFlagLeft) == kLeftButton && unsigned(kVxFlagRight) == kRightButton &&
              unsigned(kVxFlagShift) == kShift && unsigned(kVxFlagControl) == kControl &&
              kVxWheelNotch == kWheelDelta);

CHeadlessFrame::CHeadlessFrame(VxHeadlessParent& parent, int width, int height)
    : CNativeFrame(width, height), host(parent) {}

void CHeadlessFrame::present(const std::vector<CRect>& painted) {
    const CBitmap& frame = root().frame();
    if (host.pixels && host.width > 0 && host.height > 0) {
        // The part both sides have: a 400 x 300 buffer and a 500 x 200 frame give 400 x 200. A
        // painted rectangle outside it becomes empty and copies no rows.
        const CRect capacity = CRect{0, 0, host.width, host.height}.intersect(frame.bounds());
        // Rows in the buffer are host.width pixels apart, whatever the frame's width.
        const std::size_t stride = std::size_t(host.width);
        for (const CRect& r : painted) {
            const CRect part = r.intersect(capacity);
            for (int y = part.top; y < part.bottom; ++y)
                std::memcpy(host.pixels + std::size_t(y) * stride + std::size_t(part.left),
                            frame.row(y) + part.left, std::size_t(part.width()) * sizeof(CColour));
        }
    }
    // The full frame size is recorded even when the copy was clipped or there is no buffer, so the
    // host can tell that its buffer is too small.
    host.frameWidth = frame.width();
    host.frameHeight = frame.height();
    ++host.presents;
}

bool CHeadlessFrame::pump() {
    // Copied out and emptied first, so that a handler that pumps again
    // never sees the same events twice.
    const int count = std::clamp(int(host.eventCount), 0, VxHeadlessParent::kMaxEvents);
    // The clamp above keeps the copy inside both arrays whatever count the host wrote; with 100,
    // the first 64 are taken and the rest dropped.
    VxHeadlessEvent events[VxHeadlessParent::kMaxEvents];
    std::copy(host.events, host.events + count, events);
    host.eventCount = 0;
    // Tested after the list is emptied, so events still waiting when the window closed are
    // discarded.
    if (host.closed) return false;
    CWindowRoot& windows = root();
    // One reading serves the whole batch, so all presses in it carry the same time.
    const std::uint32_t now = nowMs();
    windows.setClock(now);
    for (int i = 0; i < count; ++i) {
        const VxHeadlessEvent& e = events[i];
        const CPoint p{e.x, e.y};
        switch (e.type) {
        case kVxLeftDown:
            windows.mouseDown(p, false, e.flags, now);
            break;
        case kVxLeftUp:
            windows.mouseUp(p, false, e.flags);
            break;
        case kVxRightDown:
            windows.mouseDown(p, true, e.flags, now);
            break;
        case kVxRightUp:
            windows.mouseUp(p, true, e.flags);
            break;
        case kVxMouseMove:
            windows.mouseMove(p, e.flags);
            break;
        case kVxKeyDown:
            windows.keyDown(e.key, e.flags);
            break;
        case kVxCancelMode:
            windows.cancelMode();
            break;
        case kVxWheel:
        case kVxHorizontalWheel:
            windows.mouseWheel(p, e.key, e.type == kVxHorizontalWheel, e.flags);
            break;
        case kVxDragOver:
            // The list is read from the record now, not when the event was queued, so drag events
            // of one batch normally see the same files. dropAccepted keeps only the last answer.
            host.dropAccepted = windows.dragOver(p, dropFiles()) ? 1 : 0;
            break;
        case kVxDragLeave:
            windows.dragLeave();
            host.dropAccepted = 0;
            break;
        case kVxDrop:
            host.dropAccepted = windows.drop(p, dropFiles()) ? 1 : 0;
            break;
        default:
            break; // a newer host's event: ignored
        }
    }
    // Read again, as the field may have been set while the handlers ran.
    return host.closed == 0;
}

std::vector<std::string> CHeadlessFrame::dropFiles() const {
    std::vector<std::string> files;
    const char* at = host.dropFiles;
    if (!at) return files;
    const char* const end = at + VxHeadlessParent::kMaxDropBytes;
    // "a", 0, "b", 0, 0 gives two paths: the empty string after "b" ends the list.
    while (at < end && *at) {
        const char* stop = std::find(at, end, '\0');
        files.emplace_back(at, stop);
        at = stop + 1;
    }
    return files;
}

std::uint32_t CHeadlessFrame::nowMs() {
    return host.useHostClock ? host.clockMs : vx::sys::timeMs();
}

bool CHeadlessFrame::isHeadlessParent(const void* hostWindow) {
    // A misaligned value cannot be a record, and using it as one would be undefined behaviour.
    if (!hostWindow || reinterpret_cast<std::uintptr_t>(hostWindow) % alignof(VxHeadlessParent) != 0)
        return false;
    // The whole record must be readable, not only its first words.
    auto copy = std::make_unique<unsigned char[]>(sizeof(VxHeadlessParent));
    // The handle may be a native window's and no address at all, so it is read through readMemory
    // instead of being dereferenced.
    if (!detail::readMemory(hostWindow, copy.get(), sizeof(VxHeadlessParent))) return false;
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::memcpy(&magic, copy.get() + offsetof(VxHeadlessParent, magic), sizeof magic);
    std::memcpy(&version, copy.get() + offsetof(VxHeadlessParent, version), sizeof version);
    // The version must match exactly, because the record's layout is fixed by it; an older or
    // newer one is refused.
    return magic == VxHeadlessParent::kMagic && version == VxHeadlessParent::kVersion;
}

} // namespace vx::gui
