/*
 * Shows the instrument's editor in a window the host supplies and drives it from the host's calls.
 * attached opens the editor, then routes the run loop's timer and input, where there is one, and
 * the native frame's hostIdle to idle. detach undoes all of that and serves removed, the
 * destructor and instrumentGone alike. The helper objects inside the view pass their reference
 * counts on to it, so one count decides the lifetime of them all.
 */
#include "formats/vst3/vst3_view.h"

#include "editor/editor.h"
#include "formats/vst3/vst3_plugin.h"

#include <cstring>

using namespace vst3;

namespace {

#if defined(_WIN32)
constexpr const char* kNativeType = kPlatformTypeHWND;
#else
constexpr const char* kNativeType = kPlatformTypeX11EmbedWindowID;
#endif

} // namespace

CVst3View::CVst3View(CVst3Plugin& owner)
    : plugin(&owner), editor(&owner.instrument().editor()), width(CInstrument::kEditorWidth),
      height(CInstrument::kEditorHeight) {
    // Keeps the plugin from being freed by its other holders while this view exists.
    plugin->addRef();
}

CVst3View::~CVst3View() {
    // The order matters: detach still needs the editor, and viewGone needs a living plugin, which
    // the release at the end may destroy.
    detach();
    setFrame(nullptr);
    if (plugin) {
        plugin->viewGone(this);
        plugin->release();
    }
}

tresult CVst3View::queryInterface(const char* wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (FUnknown::iid.matches(wanted) || IPlugView::iid.matches(wanted)) {
        *obj = static_cast<IPlugView*>(this);
        addRef();
        return kResultOk;
    }
    // The scale interface is a member, not a base, but it sends queries and counts back here, so
    // the host sees one object.
    if (IPlugViewContentScaleSupport::iid.matches(wanted)) {
        *obj = static_cast<IPlugViewContentScaleSupport*>(&scaleSupport);
        addRef();
        return kResultOk;
    }
    return kNoInterface;
}

// A host that sends its scale is DPI-aware itself: the editor then takes this
// factor instead of the system's, so nothing is scaled twice.
tresult CVst3View::CScaleSupport::setContentScaleFactor(float factor) {
    if (view.editor == nullptr) return kResultFalse;
    // The negated test also refuses NaN, which fails every comparison; the upper bound refuses
    // infinity.
    if (!(factor > 0.0f) || factor > 1e6f) return kInvalidArgument;
    view.editor->setHostScale(double(factor));
    return kResultOk;
}

uint32 CVst3View::addRef() {
    return references.fetch_add(1) + 1;
}

uint32 CVst3View::release() {
    // The count is kept in a local because the members are gone after delete.
    const uint32 left = references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

tresult CVst3View::CTimer::queryInterface(const char* wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!FUnknown::iid.matches(wanted) && !linux_ui::ITimerHandler::iid.matches(wanted)) return kNoInterface;
    *obj = this;
    addRef();
    return kResultOk;
}

tresult CVst3View::CInput::queryInterface(const char* wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!FUnknown::iid.matches(wanted) && !linux_ui::IEventHandler::iid.matches(wanted)) return kNoInterface;
    *obj = this;
    addRef();
    return kResultOk;
}

tresult CVst3View::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, kNativeType) == 0 ? kResultTrue : kResultFalse;
}

tresult CVst3View::attached(void* parent, FIDString type) {
    if (editor == nullptr) return kNotInitialized;
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    if (shown) return kResultFalse;
    // The host made the window at getSize's answer.
    width = editor->deviceWidth();
    height = editor->deviceHeight();
    // A failed open leaves shown false, so the host can attach again.
    if (!editor->open(parent)) return kResultFalse;
    shown = true;
    if (frame) {
        // queryInterface hands over a reference to the loop, which detach releases.
        void* loop = nullptr;
        if (frame->queryInterface(linux_ui::IRunLoop::iid.data(), &loop) == kResultOk && loop)
            runLoop = static_cast<linux_ui::IRunLoop*>(loop);
    }
    if (runLoop) {
        // timerOn and inputOn record which registrations succeeded, so detach undoes just those.
        timerOn = runLoop->registerTimer(&timer, kIdleMs) == kResultOk;
        vx::gui::CNativeFrame* native = editor->nativeFrame();
        const int fd = native ? native->eventDescriptor() : -1;
        if (fd >= 0) inputOn = runLoop->registerEventHandler(&input, fd) == kResultOk;
    }
    // The callback holds a plain pointer to this view, so detach has to clear it before the view
    // goes.
    if (vx::gui::CNativeFrame* native = editor->nativeFrame()) native->hostIdle = [this] { idle(); };
    idle();
    return kResultOk;
}

// Can run repeatedly, as after removed and again in the destructor: the flags and the null loop
// skip what is already undone. The handlers go before the editor closes.
void CVst3View::detach() {
    if (runLoop) {
        if (timerOn) runLoop->unregisterTimer(&timer);
        if (inputOn) runLoop->unregisterEventHandler(&input);
        runLoop->release();
    }
    runLoop = nullptr;
    timerOn = inputOn = false;
    if (shown && editor) {
        if (vx::gui::CNativeFrame* native = editor->nativeFrame()) native->hostIdle = nullptr;
        editor->close();
    }
    shown = false;
}

tresult CVst3View::removed() {
    if (!shown) return kResultFalse;
    detach();
    return kResultOk;
}

void CVst3View::idle() {
    // A call that arrives from inside editor->idle is dropped instead of nesting.
    if (!shown || editor == nullptr || inIdle) return;
    inIdle = true;
    editor->idle();
    inIdle = false;
}

tresult CVst3View::onWheel(float) {
    return kResultFalse;
}

tresult CVst3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    if (!shown || editor == nullptr) return kResultFalse;
    return editor->keyDown(int(key), int(keyCode), int(modifiers)) ? kResultTrue : kResultFalse;
}

tresult CVst3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
    if (!shown || editor == nullptr) return kResultFalse;
    return editor->keyUp(int(key), int(keyCode), int(modifiers)) ? kResultTrue : kResultFalse;
}

tresult CVst3View::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    // Closed, the size is the panel's at the scale the host and zoom ask for.
    if (!shown && editor)
        *size = ViewRect{0, 0, editor->deviceWidth(), editor->deviceHeight()};
    else
        *size = ViewRect{0, 0, width, height};
    return kResultOk;
}

// The size is acknowledged but not stored; width and height change in attached and resizeTo.
tresult CVst3View::onSize(ViewRect* newSize) {
    return newSize ? kResultOk : kInvalidArgument;
}

tresult CVst3View::onFocus(TBool) {
    return kResultOk;
}

tresult CVst3View::setFrame(IPlugFrame* newFrame) {
    if (newFrame == frame) return kResultOk;
    // A null frame just drops the old one, as the destructor does.
    if (newFrame) newFrame->addRef();
    if (frame) frame->release();
    frame = newFrame;
    return kResultOk;
}

tresult CVst3View::canResize() {
    return kResultFalse;
}

tresult CVst3View::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    // Compared before rect is overwritten. With a 784 x 546 view, 10, 20, 900, 700 becomes 10, 20,
    // 794, 566 and the answer is kResultFalse.
    const bool fits = rect->getWidth() == width && rect->getHeight() == height;
    *rect = ViewRect{rect->left, rect->top, rect->left + width, rect->top + height};
    return fits ? kResultTrue : kResultFalse;
}

// The size is ours before the host is asked: it reads it back with getSize.
bool CVst3View::resizeTo(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return true;
    if (frame == nullptr || newWidth <= 0 || newHeight <= 0) return false;
    const int oldWidth = width;
    const int oldHeight = height;
    width = newWidth;
    height = newHeight;
    ViewRect rect{0, 0, newWidth, newHeight};
    if (frame->resizeView(this, &rect) == kResultOk) return true;
    // The host refused, so the old size returns and later size queries match the unchanged window.
    width = oldWidth;
    height = oldHeight;
    return false;
}

void CVst3View::instrumentGone() {
    // detach closes through the editor pointer, so it comes first. The host may still hold the
    // view; with no editor, attached answers kNotInitialized and idle and the keys do nothing.
    detach();
    editor = nullptr;
}
