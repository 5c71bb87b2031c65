#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A top-level window of the host's own for `vornix-host edit`: the parent
// handed to the plug-in's editor (an X11 window id on Linux, an HWND on
// Windows). [ui] throughout.
class CEditWindow {
public:
    virtual ~CEditWindow() = default;
    // nullptr with a reason in error when the system has no windows here
    // (no X display, for example).
    static std::unique_ptr<CEditWindow> create(int width, int height, const std::string& title,
                                               std::string& error);
    // What effEditOpen takes.
    virtual void* handle() = 0;
    // Handles the window's waiting messages without blocking; false once the
    // user closed the window.
    virtual bool pump() = 0;
    // The plug-in asked for another size (audioMasterSizeWindow).
    virtual void resize(int width, int height) = 0;
    // A left click at a point of the window, given to the window under it
    // (the editor's); false where the host cannot send one.
    virtual bool click(int x, int y) {
        (void)x, (void)y;
        return false;
    }
    // What the window shows (0x00RRGGBB, rows top to bottom), with whatever
    // stands in front of it on the screen (the plug-in's dialog windows);
    // false where the host cannot read it.
    virtual bool picture(std::vector<std::uint32_t>& pixels, int& width, int& height) {
        (void)pixels, (void)width, (void)height;
        return false;
    }
};
