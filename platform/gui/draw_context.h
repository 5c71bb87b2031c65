#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/geometry.h"
#include "platform/gui/region.h"
#include "platform/gui/scale.h"

#include <string_view>

namespace vx::gui {

// Drawing onto one bitmap (the editor's frame or an off-screen bitmap) in
// the local coordinates of one view: an origin in the target, a base clip
// set by whoever paints (the view's visible part of the dirty area) and an
// optional clip region on top of it that the painter chooses. Every
// operation stays inside both clips and the target; nothing ever writes
// outside the target's pixels.
//
// With a scale other than 100 % the target holds device pixels while the
// origin, the clips and every operation stay in logical pixels: fills and
// lines cover the device pixels of their logical ones, text is rasterised at
// its scaled height, and a skin bitmap is taken from its copy drawn at that
// scale (scaledSkinBitmap), so nothing is stretched that has a sharper form.
class CDrawContext {
public:
    explicit CDrawContext(CBitmap& target);
    CDrawContext(CBitmap& target, CPoint origin, const CRegion& baseClip, CScale scale = {});

    CBitmap& target() { return *bitmap; }
    CPoint origin() const { return org; }
    CScale scale() const { return zoom; }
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
    // Nearest-pixel scaling of srcRect of src onto dst (both logical).
    void stretch(const CBitmap& src, const CRect& srcRect, const CRect& dst);

    // Text in the bundled UI font, its top-left at the box's top-left,
    // clipped to the box; when it does not fit, as many characters as fit
    // followed by "..." (with ellipsis set). UTF-8; returns the width drawn.
    int text(std::string_view utf8, const CRect& box, CColour c, bool ellipsis = true,
             int pixelHeight = kUiTextHeight);
    static constexpr int kUiTextHeight = 13;

private:
    void rebuildClip();
    CRect toTarget(const CRect& local) const;
    static CRect placedAt(const CRect& s, int sx, int sy, int dx, int dy);
    // The logical part s of src onto the logical rectangle dst: from the
    // skin's own bitmap for this scale where there is one, and out of the
    // target first when src is the target itself.
    void draw(const CBitmap& src, const CRect& s, const CRect& dst, bool keyed, CColour key);
    // Nearest-pixel copy of src's device part s onto the target's device
    // rectangle d, skipping key pixels when keyed.
    void blit(const CBitmap& src, const CRect& s, const CRect& d, bool keyed, CColour key);
    // The source to read for a logical bitmap at this scale, and the rect of
    // its logical part there.
    const CBitmap& sourceFor(const CBitmap& src, const CRect& logicalPart, CRect& part) const;

    CBitmap* bitmap;
    CScale zoom;
    CPoint org{};
    CRegion base;
    CRegion clip;        // target device pixels: base, target bounds and the painter's clip
    CRegion logicalClip; // the same in logical frame coordinates
    bool userClip = false;
    CRegion userLocal;
};

// Width in pixels of text in the UI font (what text() would draw without a box).
int textWidth(std::string_view utf8, int pixelHeight = CDrawContext::kUiTextHeight);

} // namespace vx::gui
