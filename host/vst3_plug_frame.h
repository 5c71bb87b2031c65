#pragma once

#include "formats/vst3/vst3_abi.h"

#include <chrono>
#include <functional>
#include <vector>

// What vornix-host's edit window answers a VST 3 view: resize requests
// (IPlugFrame) and, on Linux, the run loop (IRunLoop) whose descriptors and
// timers the window's own loop serves. The host owns it; reference counts
// never free it.
class CVst3PlugFrame : public vst3::IPlugFrame, public vst3::linux_ui::IRunLoop {
public:
    // resize gets each size the view asks for.
    explicit CVst3PlugFrame(std::function<void(int, int)> resize) : resizeWindow(std::move(resize)) {}
    virtual ~CVst3PlugFrame() = default;

    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
    vst3::uint32 VX_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VX_VST3_CALL release() override { return 1; }
    vst3::tresult VX_VST3_CALL resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
    vst3::tresult VX_VST3_CALL registerEventHandler(vst3::linux_ui::IEventHandler* handler,
                                                    vst3::linux_ui::FileDescriptor fd) override;
    vst3::tresult VX_VST3_CALL unregisterEventHandler(vst3::linux_ui::IEventHandler* handler) override;
    vst3::tresult VX_VST3_CALL registerTimer(vst3::linux_ui::ITimerHandler* handler,
                                             vst3::linux_ui::TimerInterval milliseconds) override;
    vst3::tresult VX_VST3_CALL unregisterTimer(vst3::linux_ui::ITimerHandler* handler) override;

    // [ui] Calls the handlers of descriptors with something to read and the
    // timers that are due; never waits.
    void serve();
    bool empty() const { return handlers.empty() && timers.empty(); }

private:
    struct Handler {
        vst3::linux_ui::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        vst3::linux_ui::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };
    std::function<void(int, int)> resizeWindow;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};
