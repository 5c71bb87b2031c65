#pragma once

// What the options dialog's size and zoom fields change: the editor's window. The
// editor implements it while it is open. Every call is [ui].
class CDisplayResizer {
public:
    virtual ~CDisplayResizer() = default;
    // Asks the host for (width, height) and moves the surface and the frame
    // window to (0, 0) with that size.
    virtual void resize(int width, int height) = 0;
    // The surface's size now.
    virtual int currentWidth() const = 0;
    virtual int currentHeight() const = 0;
    // The panel's zoom in percent, applied at once (the host is asked for
    // the new size); the size above stays in panel pixels.
    virtual void setZoom(int percent) { (void)percent; }
    virtual int currentZoom() const { return 100; }
};
