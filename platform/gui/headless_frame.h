#pragma once

#include "platform/gui/headless_parent.h"
#include "platform/gui/native_frame.h"

#include <string>
#include <vector>

namespace vx::gui {

// The frame of an editor opened in a headless parent: it presents into the
// parent's pixel buffer and takes its input from the parent's event list.
// Touches no operating-system API, so every target has it.
class CHeadlessFrame : public CNativeFrame {
public:
    // [ui] The parent must be valid (see isHeadlessParent) and outlive the frame.
    CHeadlessFrame(VxHeadlessParent& parent, int width, int height);

    // [ui] Copies the painted parts into the parent's buffer, clipped to its
    // capacity, and records the frame size and one more present.
    void present(const std::vector<CRect>& painted) override;
    // [ui] Hands the parent's waiting events to the root (none once the host
    // closed its window) and empties the list; false once it is closed.
    bool pump() override;
    // [ui] The host's clock when it asks for it, else the system's.
    std::uint32_t nowMs() override;

    // [ui] Whether a host window handle is a headless parent of this version.
    static bool isHeadlessParent(const void* hostWindow);

private:
    std::vector<std::string> dropFiles() const;

    VxHeadlessParent& host;
};

} // namespace vx::gui
