#pragma once

#include "formats/vst3/vst3_abi.h"

#include <string>
#include <vector>

class CVst3Plugin;

// A VST 3 plug-in's view opened in a headless parent for screenshots: the
// frame answers the run loop on every system (the view registers its timers
// there) and idle() fires them, so the editor runs on the host's clock in
// the parent exactly as a VST 2 editor does on effEditIdle.
class CVst3HeadlessView : public vst3::IPlugFrame, public vst3::linux_ui::IRunLoop {
public:
    // [ui] Throws CHostError when the plug-in has no view of a usable size.
    // A content scale above 0 is sent to the view before its size is asked.
    explicit CVst3HeadlessView(CVst3Plugin& plugin, float contentScale = 0.0f);
    virtual ~CVst3HeadlessView();
    CVst3HeadlessView(const CVst3HeadlessView&) = delete;
    CVst3HeadlessView& operator=(const CVst3HeadlessView&) = delete;

    int width() const { return viewWidth; }
    int height() const { return viewHeight; }
    // [ui] Attaches the view to the parent; false when it refused.
    bool open(void* headlessParent);
    // [ui] Every timer the view registered, once.
    void idle();
    void close();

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

private:
    vst3::IPlugView* view = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
    bool attached = false;
    std::vector<vst3::linux_ui::ITimerHandler*> timers;
};
