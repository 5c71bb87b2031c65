/*
 * Keeps the latest line; only changed, non-empty text reaches statusLine.
 */
#include "controls/info_panel.h"

#include "platform/sys/status_line.h"

void CInfoPanel::setText(const std::string& line) {
    if (line == current) return;
    current = line;
    if (!line.empty()) vx::sys::statusLine(line);
}
