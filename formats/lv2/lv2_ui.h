#pragma once

#include "formats/lv2/lv2_notice_view.h"
#include "formats/lv2/lv2_plugin.h"
#include "platform/gui/native_frame.h"

#include <lv2/ui/ui.h>

#include <memory>

// The editor as an LV2 UI: shown in the host's X11 window, run by the
// host's idle calls, sized through ui:resize. It needs the instance itself
// (instance-access); without it the window says so instead.
class CLv2Ui : private CLv2Plugin::CResizer {
public:
    static constexpr const char* kNoInstanceText =
        "Vornix cannot show its panel here:\n"
        "this host does not give its plug-in windows the running instance (instance-access).\n"
        "The host's own controls still reach every parameter.";

    // [ui] nullptr without a parent window to show anything in.
    static CLv2Ui* create(const LV2_Feature* const* features, LV2UI_Widget* widget);
    ~CLv2Ui() override;

    // [ui] 0 while shown, 1 once the host's window is gone.
    int idle();
    bool showsEditor() const { return plugin != nullptr; }

private:
    CLv2Ui(CLv2Plugin* instance, void* parent, const LV2UI_Resize* resize, double scaleFactor);
    bool resizeUi(int width, int height) override;

    CLv2Plugin* plugin;
    const LV2UI_Resize* hostResize;
    std::unique_ptr<vx::gui::CNativeFrame> noticeFrame;
    std::unique_ptr<CLv2NoticeView> notice;
};
