#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/geometry.h"
#include "platform/gui/region.h"

#include <string_view>

namespace vx::gui {

// Drawing onto one bitmap (the editor's frame or an off-screen bitmap) in
// the local coordinates of one view: an origin in the target, a base clip
// set by whoever paints (the view's visible part of the dirty area) and an
// optional clip region on top of it that the painter chooses. Every
// operation stays inside both clips and the target; nothing ever writes
// outside the target's pixels.
class CDrawContext {
public:
    explicit CDrawContext(CBitmap& target);
    CDrawContext(CBitmap& target, CPoint origin, const CRegion& baseClip);

    CBitmap& target() { return *bitmap; }
    CPoint origin() const { return org; }
    // [ui] Local (0, 0) lands on target (origin.x, origin.y); the base clip
    // is given in target coordinates.
    void reset(CPoint origin, const CRegion& baseClip);
    // Clip to a region given in local coordinates (intersected with the
    // base clip); clearClip returns to the base clip alone.
    void setClip(const CRegion& localRegion);
    void clearClip();
    // The current clip in local coordinates.
    CRegion clipRegion() const;

    void fill(const CRect& r, CColour c);
    void fillRegion(const CRegion& localRegion, CColour c);
    // A one-pixel frame just inside r: top and left edges in topLeft,
    // bottom and right edges in bottomRight (the top-right and bottom-left
    // corners take bottomRight, as a 3-D rectangle of a window system does).
    void frame3d(const CRect& r, CColour topLeft, CColour bottomRight);
    // A one-pixel line from a to b, both ends included.
    void line(CPoint a, CPoint b, CColour c);
    void polyline(const CPoint* points, std::size_t count, CColour c);

    // w x h pixels of src from (sx, sy) to (dx, dy); parts outside src are skipped.
    void copy(const CBitmap& src, int sx, int sy, int w, int h, int dx, int dy);
    void copy(const CBitmap& src, int dx, int dy) { copy(src, 0, 0, src.width(), src.height(), dx, dy); }
    // The same, leaving the target unchanged wherever the source pixel is key.
    void copyKeyed(const CBitmap& src, int sx, int sy, int w, int h, int dx, int dy, CColour key);
    // Nearest-pixel scaling of srcRect of src onto dst.
    void stretch(const CBitmap& src, const CRect& srcRect, const CRect& dst);

    // Text in the bundled UI font, its top-left at the box's top-left,
    // clipped to the box; when it does not fit, as many characters as fit
    // followed by "..." (with ellipsis set). UTF-8; returns the width drawn.
    int text(std::string_view utf8, const CRect& box, CColour c, bool ellipsis = true,
             int pixelHeight = kUiTextHeight);
    static constexpr int kUiTextHeight = 13;

private:
    void rebuildClip();

    CBitmap* bitmap;
    CPoint org{};
    CRegion base;
    CRegion clip; // target coordinates: base, target bounds and the painter's clip
    bool userClip = false;
    CRegion userLocal;
};

// Width in pixels of text in the UI font (what text() would draw without a box).
int textWidth(std::string_view utf8, int pixelHeight = CDrawContext::kUiTextHeight);

} // namespace vx::gui
