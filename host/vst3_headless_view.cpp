/*
 * Hosts a plug-in's editor without a real window and acts as its frame and run loop. Construction
 * creates the view and learns its size, open() attaches it, idle() drives its timers, and close()
 * or the destructor detaches it. The view registers timers through the run loop it finds by asking
 * the frame, so the frame is set before attaching. This object must outlive the view's use of it,
 * since its reference counts don't keep it alive.
 */
#include "host/vst3_headless_view.h"

#include "host/host_error.h"
#include "host/vst3_plugin.h"

#include <algorithm>

namespace {
#ifdef _WIN32
const char* const kType = vst3::kPlatformTypeHWND;
#else
const char* const kType = vst3::kPlatformTypeX11EmbedWindowID;
#endif
constexpr int kLargestSide = 4096;
} // namespace

CVst3HeadlessView::CVst3HeadlessView(CVst3Plugin& plugin, float contentScale) {
    view = plugin.editController()->createView(vst3::kEditorViewType);
    if (!view) throw CHostError("the plug-in has no editor view");
    void* scaling = nullptr;
    if (contentScale > 0.0f &&
        view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), &scaling) == vst3::kResultOk &&
        scaling) {
        // A successful query hands out a reference, which is released once the scale has been set.
        auto* support = static_cast<vst3::IPlugViewContentScaleSupport*>(scaling);
        support->setContentScaleFactor(contentScale);
        support->release();
    }
    vst3::ViewRect rect{};
    if (view->isPlatformTypeSupported(kType) != vst3::kResultTrue ||
        view->getSize(&rect) != vst3::kResultOk || rect.getWidth() <= 0 || rect.getHeight() <= 0 ||
        rect.getWidth() > kLargestSide || rect.getHeight() > kLargestSide) {
        // A constructor that throws does not get its destructor run, so the view's reference must
        // be released here.
        view->release();
        view = nullptr;
        throw CHostError(std::string("the plug-in's view takes no ") + kType + " window of a usable size");
    }
    viewWidth = rect.getWidth();
    viewHeight = rect.getHeight();
}

CVst3HeadlessView::~CVst3HeadlessView() {
    // The order is the reverse of open(): detach, take the frame away so the view holds no pointer
    // to this object, then drop the reference.
    close();
    if (view) {
        view->setFrame(nullptr);
        view->release();
    }
}

bool CVst3HeadlessView::open(void* headlessParent) {
    // A second call leaves the view where it is and reports success; the new parent is ignored.
    if (attached) return true;
    // The view may ask its frame for the run loop while it attaches, so the frame must be known
    // first.
    view->setFrame(this);
    attached = view->attached(headlessParent, kType) == vst3::kResultOk;
    return attached;
}

void CVst3HeadlessView::idle() {
    // A copy: a timer may unregister itself or another while it runs.
    const std::vector<vst3::linux_ui::ITimerHandler*> due = timers;
    // Each handler is looked up again before its call, because an earlier one in this pass may
    // have removed it and it may no longer exist. Intervals are not kept: a timer fires on each
    // idle() whatever period it asked for, so the caller's pace sets the speed.
    for (auto* timer : due)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end()) timer->onTimer();
}

void CVst3HeadlessView::close() {
    // removed() must match a successful attached(), so a repeated close or one after a refused
    // open does nothing to the view.
    if (attached) view->removed();
    attached = false;
}

vst3::tresult CVst3HeadlessView::queryInterface(const char* wanted, void** obj) {
    if (!obj) return vst3::kInvalidArgument;
    // The two base interfaces have separate vtables, so each pointer needs its own cast before it
    // is stored as void*. FUnknown is answered through IPlugFrame, since it is reachable through
    // both bases.
    if (vst3::FUnknown::iid.matches(wanted) || vst3::IPlugFrame::iid.matches(wanted)) {
        *obj = static_cast<vst3::IPlugFrame*>(this);
        return vst3::kResultOk;
    }
    if (vst3::linux_ui::IRunLoop::iid.matches(wanted)) {
        *obj = static_cast<vst3::linux_ui::IRunLoop*>(this);
        return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
}

vst3::tresult CVst3HeadlessView::resizeView(vst3::IPlugView* resized, vst3::ViewRect* newSize) {
    // An empty size is refused before the view hears of it. An accepted one is confirmed through
    // onSize within this call, while width() and height() keep the size measured at construction.
    if (!resized || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
        return vst3::kInvalidArgument;
    // The parent's picture keeps its size; the frame shows what fits.
    resized->onSize(newSize);
    return vst3::kResultOk;
}

vst3::tresult CVst3HeadlessView::registerEventHandler(vst3::linux_ui::IEventHandler* handler,
                                                      vst3::linux_ui::FileDescriptor fd) {
    // A headless parent has no connection whose descriptor could be read.
    (void)handler;
    (void)fd;
    return vst3::kNotImplemented;
}

vst3::tresult CVst3HeadlessView::unregisterEventHandler(vst3::linux_ui::IEventHandler* handler) {
    (void)handler;
    return vst3::kResultOk;
}

vst3::tresult CVst3HeadlessView::registerTimer(vst3::linux_ui::ITimerHandler* handler,
                                               vst3::linux_ui::TimerInterval milliseconds) {
    if (!handler || milliseconds == 0) return vst3::kInvalidArgument;
    timers.push_back(handler);
    return vst3::kResultOk;
}

vst3::tresult CVst3HeadlessView::unregisterTimer(vst3::linux_ui::ITimerHandler* handler) {
    // A handler registered twice is stored twice, and this removes both entries. Removing one that
    // is absent succeeds without effect.
    timers.erase(std::remove(timers.begin(), timers.end(), handler), timers.end());
    return vst3::kResultOk;
}
