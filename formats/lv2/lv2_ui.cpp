/*
 * Puts the plug-in's panel into a window the host supplies. create reads the host's features and
 * builds a UI that drives either the running instance's own editor or, without an instance, a
 * small frame holding a notice. The host then calls idle repeatedly, while size requests from the
 * plug-in come back through resizeUi. The editor belongs to the instrument, so destroying the UI
 * closes it but leaves the instrument in place.
 */
#include "formats/lv2/lv2_ui.h"

#include "platform/x11/x11_frame.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2_util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <new>

namespace {

// The host's ui:scaleFactor among its options; 0 when it sends none.
double hostScaleFactor(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
    const auto* options =
        static_cast<const LV2_Options_Option*>(lv2_features_data(features, LV2_OPTIONS__options));
    // Option keys are host-assigned numbers, so without the URID map none can be recognised; 0.0
    // makes the constructor leave the editor's scale alone.
    if (map == nullptr || map->map == nullptr || options == nullptr) return 0.0;
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    // The list has no count: it ends at an entry with key 0 and a null value. Type and size are
    // compared before the read, so a scale sent as a double is passed over.
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o)
        if (o->key == scaleKey && o->type == floatType && o->size == sizeof(float) && o->value != nullptr)
            return double(*static_cast<const float*>(o->value));
    return 0.0;
}

} // namespace

CLv2Ui* CLv2Ui::create(const LV2_Feature* const* features, LV2UI_Widget* widget) {
    void* parent = lv2_features_data(features, LV2_UI__parent);
    if (parent == nullptr) return nullptr;
    // A null instance is accepted here and leads the constructor to the notice.
    auto* instance = static_cast<CLv2Plugin*>(lv2_features_data(features, LV2_INSTANCE_ACCESS_URI));
    const auto* resize = static_cast<const LV2UI_Resize*>(lv2_features_data(features, LV2_UI__resize));
    auto* ui = new (std::nothrow) CLv2Ui(instance, parent, resize, hostScaleFactor(features));
    if (ui == nullptr) return nullptr;
    vx::gui::CNativeFrame* shown =
        ui->plugin ? ui->plugin->instrument().editor().nativeFrame() : ui->noticeFrame.get();
    // The constructor cannot report failure, so a missing frame is the sign that no window opened.
    if (shown == nullptr) {
        delete ui;
        return nullptr;
    }
    if (widget != nullptr) {
        // An X11 window number travels in the widget pointer itself; any other frame type reports
        // the parent.
        auto* x11 = dynamic_cast<vx::gui::CX11Frame*>(shown);
        *widget = x11 ? reinterpret_cast<LV2UI_Widget>(x11->window()) : parent;
    }
    return ui;
}

CLv2Ui::CLv2Ui(CLv2Plugin* instance, void* parent, const LV2UI_Resize* resize, double scaleFactor)
    : plugin(instance), hostResize(resize) {
    int width = CInstrument::kEditorWidth, height = CInstrument::kEditorHeight;
    if (plugin) {
        // A host that sends its scale is DPI-aware itself: the editor takes
        // it instead of the system's (nonsense leaves it as it was).
        CEditor& editor = plugin->instrument().editor();
        // The scale goes in before the size is read, because the device size may depend on it.
        if (scaleFactor > 0.0) editor.setHostScale(scaleFactor);
        width = editor.deviceWidth();
        height = editor.deviceHeight();
    }
    if (hostResize && hostResize->ui_resize) hostResize->ui_resize(hostResize->handle, width, height);
    if (plugin) {
        // Registered before open, so a size request made during opening can already reach
        // resizeUi.
        plugin->setResizer(this);
        plugin->instrument().editor().open(parent);
        return;
    }
    noticeFrame = vx::gui::openNativeFrame(parent, width, height);
    if (!noticeFrame) return;
    notice = std::make_unique<CLv2NoticeView>(kNoInstanceText);
    notice->create(nullptr, vx::gui::CRect::sized(0, 0, width, height));
    noticeFrame->root().setTop(notice.get());
    noticeFrame->present(noticeFrame->root().paint());
}

CLv2Ui::~CLv2Ui() {
    if (plugin) {
        plugin->instrument().editor().close();
        plugin->setResizer(nullptr);
        return;
    }
    // The root holds a plain pointer to the notice, so it is detached before the notice is freed.
    if (noticeFrame) noticeFrame->root().setTop(nullptr);
    notice.reset();
    noticeFrame.reset();
}

int CLv2Ui::idle() {
    if (plugin) {
        CEditor& editor = plugin->instrument().editor();
        editor.idle();
        // Asked after idle, so a window lost during that call is reported at once.
        return editor.shownIn() != nullptr ? 0 : 1;
    }
    if (!noticeFrame) return 1;
    if (!noticeFrame->pump()) return 1;
    if (noticeFrame->root().needsPaint()) noticeFrame->present(noticeFrame->root().paint());
    return 0;
}

bool CLv2Ui::resizeUi(int width, int height) {
    if (hostResize == nullptr || hostResize->ui_resize == nullptr) return false;
    // ui_resize answers 0 for success, hence the comparison.
    return hostResize->ui_resize(hostResize->handle, width, height) == 0;
}
