/*
 * Fills the panel, then draws the message one row per newline-separated piece, 22 pixels apart.
 */
#include "formats/lv2/lv2_notice_view.h"

#include "platform/gui/draw_context.h"

void CLv2NoticeView::onPaint(vx::gui::CDrawContext& dc) {
    const vx::gui::CRect all = clientRect();
    dc.fill(all, vx::gui::rgb(32, 32, 36));
    // One sentence a line, so nothing is cut in a narrow window.
    int y = 24;
    std::size_t start = 0;
    // Equality is let in for a message that is empty or ends in a newline: it draws one blank row,
    // then the break ends the loop.
    while (start <= message.size()) {
        const std::size_t end = message.find('\n', start);
        const std::string line =
            message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        dc.text(line, vx::gui::CRect{16, y, all.right - 16, y + 20}, vx::gui::rgb(236, 236, 236));
        y += 22;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
