#pragma once

#include "formats/vst3/vst3_abi.h"

#include <atomic>

class CEditor;
class CVst3Plugin;

// The instrument's editor as a VST 3 view: in the host's HWND on Windows,
// in its X11 window on Linux. Nothing runs on a thread of ours: on Linux
// the host's run loop calls the editor's idle from a timer and whenever its
// X connection has input, on Windows the frame's own window timer does.
class CVst3View final : public vst3::IPlugView {
public:
    static constexpr vst3::uint64 kIdleMs = 10;

    // Starts with one reference, the host's.
    explicit CVst3View(CVst3Plugin& plugin);
    CVst3View(const CVst3View&) = delete;
    CVst3View& operator=(const CVst3View&) = delete;

    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
    vst3::uint32 VX_VST3_CALL addRef() override;
    vst3::uint32 VX_VST3_CALL release() override;

    vst3::tresult VX_VST3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult VX_VST3_CALL attached(void* parent, vst3::FIDString type) override;
    vst3::tresult VX_VST3_CALL removed() override;
    vst3::tresult VX_VST3_CALL onWheel(float distance) override;
    vst3::tresult VX_VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                         vst3::int16 modifiers) override;
    vst3::tresult VX_VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    // 784 x 546 until the editor asks for its stored display size.
    vst3::tresult VX_VST3_CALL getSize(vst3::ViewRect* size) override;
    vst3::tresult VX_VST3_CALL onSize(vst3::ViewRect* newSize) override;
    vst3::tresult VX_VST3_CALL onFocus(vst3::TBool state) override;
    vst3::tresult VX_VST3_CALL setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult VX_VST3_CALL canResize() override;
    vst3::tresult VX_VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

    // [ui] The editor asks for its window to have this size.
    bool resizeTo(int newWidth, int newHeight);
    // [ui] The instrument is going away before the view.
    void instrumentGone();
    // [ui] The editor's idle: the host's timer, its input, the frame's tick.
    void idle();

private:
    ~CVst3View();

    // The handlers the run loop calls; their references are the view's.
    class CTimer final : public vst3::linux_ui::ITimerHandler {
    public:
        explicit CTimer(CVst3View& v) : view(v) {}
        vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
        vst3::uint32 VX_VST3_CALL addRef() override { return view.addRef(); }
        vst3::uint32 VX_VST3_CALL release() override { return view.release(); }
        void VX_VST3_CALL onTimer() override { view.idle(); }

    private:
        friend class CVst3View;
        ~CTimer() = default;
        CVst3View& view;
    };
    class CInput final : public vst3::linux_ui::IEventHandler {
    public:
        explicit CInput(CVst3View& v) : view(v) {}
        vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
        vst3::uint32 VX_VST3_CALL addRef() override { return view.addRef(); }
        vst3::uint32 VX_VST3_CALL release() override { return view.release(); }
        void VX_VST3_CALL onFDIsSet(vst3::linux_ui::FileDescriptor) override { view.idle(); }

    private:
        friend class CVst3View;
        ~CInput() = default;
        CVst3View& view;
    };

    // The host's display scale (IPlugViewContentScaleSupport).
    class CScaleSupport final : public vst3::IPlugViewContentScaleSupport {
    public:
        explicit CScaleSupport(CVst3View& v) : view(v) {}
        vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override {
            return view.queryInterface(wanted, obj);
        }
        vst3::uint32 VX_VST3_CALL addRef() override { return view.addRef(); }
        vst3::uint32 VX_VST3_CALL release() override { return view.release(); }
        vst3::tresult VX_VST3_CALL setContentScaleFactor(float factor) override;

    private:
        friend class CVst3View;
        ~CScaleSupport() = default;
        CVst3View& view;
    };

    void detach();

    std::atomic<vst3::uint32> references{1};
    CVst3Plugin* plugin;
    CEditor* editor;
    vst3::IPlugFrame* frame = nullptr;
    vst3::linux_ui::IRunLoop* runLoop = nullptr;
    CTimer timer{*this};
    CInput input{*this};
    CScaleSupport scaleSupport{*this};
    bool timerOn = false;
    bool inputOn = false;
    bool shown = false;
    bool inIdle = false;
    int width;
    int height;
};
