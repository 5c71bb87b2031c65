/*
 * Takes a VST 3 view's calls to its host window: size requests go to the resize callback, while
 * descriptors and timers go into two lists. Registering runs nothing; handlers are called from
 * serve(), which the window's loop has to call repeatedly. The lists hold plain pointers, so a
 * handler must stay alive until it is unregistered.
 */
#include "host/vst3_plug_frame.h"

#include <algorithm>

#ifndef _WIN32
#include <poll.h>
#endif

vst3::tresult CVst3PlugFrame::queryInterface(const char* wanted, void** obj) {
    // FUnknown is answered through IPlugFrame because both bases derive from it and a plain
    // conversion would be ambiguous. Each base has its own address in this object, so the casts
    // must match the interface asked for.
    if (vst3::FUnknown::iid.matches(wanted) || vst3::IPlugFrame::iid.matches(wanted)) {
        *obj = static_cast<vst3::IPlugFrame*>(this);
        return vst3::kResultOk;
    }
#ifndef _WIN32
    if (vst3::linux_ui::IRunLoop::iid.matches(wanted)) {
        *obj = static_cast<vst3::linux_ui::IRunLoop*>(this);
        return vst3::kResultOk;
    }
#endif
    *obj = nullptr;
    return vst3::kNoInterface;
}

vst3::tresult CVst3PlugFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
    if (!view || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
        return vst3::kInvalidArgument;
    resizeWindow(newSize->getWidth(), newSize->getHeight());
    view->onSize(newSize);
    return vst3::kResultOk;
}

vst3::tresult CVst3PlugFrame::registerEventHandler(vst3::linux_ui::IEventHandler* handler,
                                                   vst3::linux_ui::FileDescriptor fd) {
    if (!handler || fd < 0) return vst3::kInvalidArgument;
    handlers.push_back({handler, fd});
    return vst3::kResultOk;
}

vst3::tresult CVst3PlugFrame::unregisterEventHandler(vst3::linux_ui::IEventHandler* handler) {
    // Drops every entry of this handler, whatever its descriptor; finding none still counts as
    // success.
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const Handler& h) { return h.handler == handler; }),
                   handlers.end());
    return vst3::kResultOk;
}

vst3::tresult CVst3PlugFrame::registerTimer(vst3::linux_ui::ITimerHandler* handler,
                                            vst3::linux_ui::TimerInterval milliseconds) {
    if (!handler || milliseconds == 0) return vst3::kInvalidArgument;
    const std::chrono::milliseconds interval(milliseconds);
    timers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
    return vst3::kResultOk;
}

vst3::tresult CVst3PlugFrame::unregisterTimer(vst3::linux_ui::ITimerHandler* handler) {
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }),
        timers.end());
    return vst3::kResultOk;
}

void CVst3PlugFrame::serve() {
#ifndef _WIN32
    // Copies: a handler may register or unregister while it runs.
    const std::vector<Handler> ready = handlers;
    for (const Handler& h : ready) {
        pollfd p{h.fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) h.handler->onFDIsSet(h.fd);
    }
#endif
    const auto now = std::chrono::steady_clock::now();
    std::vector<vst3::linux_ui::ITimerHandler*> due;
    for (Timer& t : timers) {
        if (now >= t.due) {
            // Counted from now, not from the old due time, so a late loop causes no burst: a 20 ms
            // timer served 70 ms late fires once, then again 20 ms later.
            t.due = now + t.interval;
            due.push_back(t.handler);
        }
    }
    for (auto* handler : due) {
        // onTimer may change the timers list, so the calls run from a separate list, and a handler
        // that an earlier one unregistered is skipped.
        const bool stillThere =
            std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; });
        if (stillThere) handler->onTimer();
    }
}
