// xdnd_drop NAME X,Y URI-LIST-FILE: the tests' XDND source as a program.
// Finds the top-level window named NAME, drags the uri-list onto the point
// (X, Y) of it as a file manager would (the top-level's XdndAware and
// XdndProxy), drops it there, and prints what the target answered and what
// changed in the window: its info line and its waveform display, and the
// names of windows that appeared (a message box). 1 when the target never
// answered.
#include "tests/x11/xdnd_source.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string nameOf(Display* d, Window w) {
    char* text = nullptr;
    std::string out;
    if (XFetchName(d, w, &text) && text) {
        out = text;
        XFree(text);
    }
    return out;
}

// Top-level windows (children of the root and, under a window manager, of its frames) by name.
void topLevels(Display* d, Window w, int depth, std::vector<std::pair<Window, std::string>>& out) {
    Window r = 0, p = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &r, &p, &kids, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
        const std::string name = nameOf(d, kids[i]);
        if (!name.empty())
            out.emplace_back(kids[i], name);
        else if (depth < 2)
            topLevels(d, kids[i], depth + 1, out);
    }
    if (kids) XFree(kids);
}

// The pixels of a part of the screen, to tell whether it changed.
std::vector<unsigned long> pixels(Display* d, int x, int y, int w, int h) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return out;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW-NAME X,Y URI-LIST-FILE\n");
        return 2;
    }
    const std::string wanted = argv[1];
    int x = 0, y = 0;
    if (std::sscanf(argv[2], "%d,%d", &x, &y) != 2) return 2;
    std::ifstream in(argv[3], std::ios::binary);
    const std::string uris((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xdnd_drop: no X display\n");
        return 1;
    }
    Window target = 0;
    std::set<Window> before;
    for (int tries = 0; tries < 500 && !target; ++tries) {
        std::vector<std::pair<Window, std::string>> shown;
        topLevels(d, DefaultRootWindow(d), 0, shown);
        before.clear();
        for (const auto& [w, name] : shown) {
            before.insert(w);
            if (name == wanted) target = w;
        }
        if (!target) sleepMs(20);
    }
    if (!target) {
        std::fprintf(stderr, "xdnd_drop: no window named '%s'\n", wanted.c_str());
        return 1;
    }
    int ox = 0, oy = 0;
    Window ignored = 0;
    XTranslateCoordinates(d, target, DefaultRootWindow(d), 0, 0, &ox, &oy, &ignored);
    // The info line and the waveform display of the panel.
    const auto infoBefore = pixels(d, ox + 374, oy + 11, 390, 18);
    const auto waveBefore = pixels(d, ox + 374, oy + 57, 384, 135);

    vxtest::CXdndSource source(d);
    Window named = 0, sendTo = 0;
    if (!source.findTarget(ox + x, oy + y, vxtest::CXdndSource::Finding::kTopLevel, named, sendTo)) {
        std::printf("xdnd_drop: no XDND target at %d,%d\n", x, y);
        return 1;
    }
    auto wait = [&](auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            source.pump();
            sleepMs(5);
        }
        return done();
    };
    source.enter(named, sendTo, uris);
    source.position(ox + x, oy + y);
    if (!wait([&] { return source.status.count > 0; })) {
        std::printf("xdnd_drop: no status\n");
        return 1;
    }
    std::printf("status: %s%s\n", source.status.accept ? "accepted" : "refused",
                source.status.action == source.copy ? " (copy)" : "");
    source.drop();
    if (!wait([&] { return source.finished.got; })) {
        std::printf("xdnd_drop: no finished\n");
        return 1;
    }
    std::printf("finished: %s\n", source.finished.accepted ? "taken" : "not taken");
    // What the drop leads to: a taken loop changes the info line, a refused
    // file opens a message box. Waited for, since a slow build (sanitizers)
    // takes its time; then a moment more for the repaint to settle.
    std::vector<std::pair<Window, std::string>> shown;
    auto newWindows = [&] {
        shown.clear();
        topLevels(d, DefaultRootWindow(d), 0, shown);
        int n = 0;
        for (const auto& entry : shown) n += before.count(entry.first) ? 0 : 1;
        return n;
    };
    for (int waited = 0; waited < 6000; waited += 50) {
        const bool settled =
            source.finished.accepted ? pixels(d, ox + 374, oy + 11, 390, 18) != infoBefore : newWindows() > 0;
        if (settled) break;
        sleepMs(50);
    }
    sleepMs(500);
    std::printf("info line: %s\n",
                pixels(d, ox + 374, oy + 11, 390, 18) != infoBefore ? "changed" : "unchanged");
    std::printf("waveform: %s\n",
                pixels(d, ox + 374, oy + 57, 384, 135) != waveBefore ? "changed" : "unchanged");
    newWindows();
    for (const auto& [w, name] : shown)
        if (!before.count(w)) std::printf("new window: %s\n", name.c_str());
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
