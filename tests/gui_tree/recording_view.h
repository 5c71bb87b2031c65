/*
 * Provides the fixture for tests of the window tree. CWindowRoot delivers messages to the
 * RecordingView handlers, which append a line to the CallLog their views share, keep details such
 * as flags or clip regions, and then run a hook if the test has set one. Because the log is
 * shared, its order shows how messages interleave between views. Tree wires four such views to a
 * root and brings them to a painted, quiet state before the test body begins.
 */
#pragma once

// A view that writes every message it gets into a shared log, paints its
// clip in its own colour, and lets a test hook into any handler.

#include "platform/gui/view.h"
#include "platform/gui/window_root.h"

#include <functional>
#include <string>
#include <vector>

namespace vxtest {

using namespace vx::gui;

struct CallLog {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    void clear() { lines.clear(); }
    // The lines that start with prefix, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        // A line shorter than prefix compares unequal and is skipped. A prefix with its trailing
        // space, such as "a ", picks one view's lines; an empty one matches all.
        for (const auto& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
};

inline std::string pointText(CPoint p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Handlers log and store before they call a hook, so messages a hook sets off appear after the
// line that caused them. The log is held by reference and must outlive the view, since destruction
// still writes to it.
class RecordingView : public CView {
public:
    RecordingView(std::string viewName, CallLog& callLog, CColour colour = rgb(255, 255, 255))
        : name(std::move(viewName)), log(callLog), paintColour(colour) {}
    // In the base destructor the override of onDestroy would no longer be reached, and name and
    // destroyHook would be gone.
    ~RecordingView() override { destroy(); } // so that our own onDestroy is logged

    void onCreate() override { log.add(name + " create"); }
    void onDestroy() override {
        log.add(name + " destroy");
        if (destroyHook) destroyHook();
    }
    void onPaint(CDrawContext& dc) override {
        log.add(name + " paint");
        lastPaint = dc.clipRegion();
        lastPaintOrigin = dc.origin();
        ++paints;
        // Filling the whole clip lets a test tell from a pixel which view painted there last.
        dc.fillRegion(lastPaint, paintColour);
        if (paintHook) paintHook();
    }
    bool onEraseBackground(CDrawContext& dc) override {
        log.add(name + " erase");
        lastErase = dc.clipRegion();
        ++erases;
        // The base class still does the erasing and gives the answer; this override only observes.
        return CView::onEraseBackground(dc);
    }
    void onSize(int w, int h) override {
        log.add(name + " size " + std::to_string(w) + "x" + std::to_string(h));
    }
    void onLeftDown(CPoint p, unsigned flags) override {
        log.add(name + " down " + pointText(p));
        lastFlags = flags;
        // One hook serves left down, left up, double click, move and right down; a test that needs
        // to tell them apart can look at the log's last line.
        if (mouseHook) mouseHook();
    }
    void onLeftUp(CPoint p, unsigned flags) override {
        log.add(name + " up " + pointText(p));
        lastFlags = flags;
        if (mouseHook) mouseHook();
    }
    void onLeftDoubleClick(CPoint p, unsigned flags) override {
        log.add(name + " double " + pointText(p));
        lastFlags = flags;
        if (mouseHook) mouseHook();
    }
    void onMouseMove(CPoint p, unsigned flags) override {
        log.add(name + " move " + pointText(p));
        lastFlags = flags;
        if (mouseHook) mouseHook();
    }
    void onRightDown(CPoint p, unsigned flags) override {
        log.add(name + " right " + pointText(p));
        lastFlags = flags;
        if (mouseHook) mouseHook();
    }
    void onRightUp(CPoint p, unsigned flags) override {
        log.add(name + " rightup " + pointText(p));
        lastFlags = flags;
    }
    bool onMouseWheel(CPoint p, int notches, bool horizontal, unsigned flags) override {
        // The sign of notches is kept, as in "top wheel -1 120,80".
        log.add(name + (horizontal ? " hwheel " : " wheel ") + std::to_string(notches) + " " + pointText(p));
        lastFlags = flags;
        // Without a hook the turn counts as unused, so it can go on to the parent; onKeyDown does
        // the same with keys.
        return wheelHook ? wheelHook(notches) : false;
    }
    DropAnswer onDragOver(CPoint p, const std::vector<std::string>& files) override {
        log.add(name + " dragover " + pointText(p) + " " + std::to_string(files.size()));
        return dragAnswer;
    }
    void onDragLeave() override { log.add(name + " dragleave"); }
    bool onDrop(CPoint p, const std::vector<std::string>& files) override {
        log.add(name + " drop " + pointText(p) + " " + std::to_string(files.size()));
        // Unlike wheel and key, a drop is accepted when no hook is set.
        return dropHook ? dropHook() : true;
    }
    void onCaptureLost() override { log.add(name + " capturelost"); }
    void onCancelMode() override { log.add(name + " cancelmode"); }
    void onSetFocus() override { log.add(name + " setfocus"); }
    void onKillFocus() override { log.add(name + " killfocus"); }
    bool onKeyDown(int key, unsigned flags) override {
        log.add(name + " key " + std::to_string(key));
        lastFlags = flags;
        return keyHook ? keyHook(key) : false;
    }
    void onTimer(int timerId) override {
        log.add(name + " timer " + std::to_string(timerId));
        if (timerHook) timerHook(timerId);
    }
    bool needsKeyboard() const override { return types; }

    std::string name;
    CallLog& log;
    CColour paintColour;
    // In the view's own coordinates; adding lastPaintOrigin gives the frame's. For b in Tree, clip
    // (0,0,50,40) with origin (60,50) is (60,50,110,90). Each paint replaces the value.
    CRegion lastPaint;
    CPoint lastPaintOrigin{};
    CRegion lastErase;
    int paints = 0;
    int erases = 0;
    // Shared by the mouse, wheel and key handlers; the latest message wins.
    unsigned lastFlags = 0;
    // Stands for an edit field: needs the system's keyboard while focused.
    bool types = false;
    std::function<void()> destroyHook;
    std::function<void()> paintHook;
    std::function<void()> mouseHook;
    std::function<bool(int)> keyHook;
    std::function<bool(int)> wheelHook;
    std::function<void(int)> timerHook;
    DropAnswer dragAnswer = DropAnswer::kPass;
    std::function<bool()> dropHook;
};

// A root of 200 x 150 with a tree of recording views:
//   top (0,0,200,150)
//     a (10,10,110,90)
//       b (50,40,150,120)   reaches past a's right and bottom edges
//     c (100,60,180,140)    above a, overlapping it
struct Tree {
    // Declared first so that it is destroyed last: the views' destructors still log. The views go
    // in reverse order, children before their parents.
    CallLog log;
    CWindowRoot root{200, 150};
    RecordingView top{"top", log, rgb(10, 10, 10)};
    RecordingView a{"a", log, rgb(200, 0, 0)};
    RecordingView b{"b", log, rgb(0, 200, 0)};
    RecordingView c{"c", log, rgb(0, 0, 200)};

    Tree() {
        top.create(nullptr, {0, 0, 200, 150});
        root.setTop(&top);
        a.create(&top, {10, 10, 110, 90});
        b.create(&a, {50, 40, 150, 120});
        // Created after a under the same parent, which puts c above it.
        c.create(&top, {100, 60, 180, 140});
        // Uses up the invalidations from building the tree. The log and counters are reset only
        // afterwards, so that this paint does not count; lastPaint and lastErase keep what it
        // recorded.
        root.paint();
        log.clear();
        for (RecordingView* v : {&top, &a, &b, &c}) v->paints = v->erases = 0;
    }
};

} // namespace vxtest
