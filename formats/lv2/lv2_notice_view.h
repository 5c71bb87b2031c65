#pragma once

#include "platform/gui/view.h"

#include <string>

// A plain panel with one message, shown in the host's window where the
// editor cannot be (a host that does not share the instance with its UI).
class CLv2NoticeView : public vx::gui::CView {
public:
    explicit CLv2NoticeView(std::string text) : message(std::move(text)) {}
    ~CLv2NoticeView() override { destroy(); }

protected:
    void onPaint(vx::gui::CDrawContext& dc) override;

private:
    std::string message;
};
