/*
 * Breaks text into lines and draws them. lines needs no control, so a message box can count its
 * lines before it has a window, and onPaint calls it again with its own width. Both get the same
 * lines only if they pass the same width.
 */
#include "editor/dialogs/static_text.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>

using namespace dialog_style;
using vx::gui::CRect;

namespace {

std::string withoutTrailingSpaces(const std::string& s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

} // namespace

// Returns at least one line: an empty text gives one empty line, and "a\n" gives two.
std::vector<std::string> CStaticText::lines(const std::string& text, int width) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Words keep the spaces after them, so a text that fits keeps every space.
        std::string line;
        for (std::size_t i = 0; i < para.size();) {
            const std::size_t space = para.find(' ', i);
            const std::size_t next =
                space == std::string::npos ? para.size() : para.find_first_not_of(' ', space);
            // A word runs up to the next word's start, so "ab  cd" splits into "ab  " and "cd".
            // Spaces at the end of the paragraph go to the last word.
            const std::size_t end = next == std::string::npos ? para.size() : next;
            std::string word = para.substr(i, end - i);
            // Measured without the spaces at the end, so they cannot push a word to the next line.
            if (!line.empty() && textWidth(withoutTrailingSpaces(line + word)) > width) {
                out.push_back(withoutTrailingSpaces(line));
                line.clear();
            }
            // A word wider than a line (a long path) is broken where it must.
            while (line.empty() && textWidth(withoutTrailingSpaces(word)) > width) {
                // Shortens the piece until it fits, stepping back over UTF-8 continuation bytes to
                // the start of a character. It stops at one byte, so each round takes something
                // off the word even when the width is too small.
                std::size_t cut = word.size();
                while (cut > 1 && textWidth(word.substr(0, cut)) > width) {
                    --cut;
                    while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
                }
                out.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // What is left of a broken word starts the new line, and later words can join it.
            line += word;
            i = end;
        }
        // Also runs for an empty paragraph, which keeps blank lines.
        out.push_back(withoutTrailingSpaces(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

void CStaticText::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, kFace);
    const CColour c = enabled() ? kText : kTextDisabled;
    if (!wrap) {
        // Template statics hang from their top like the system's do.
        const CRect line{r.left, r.top, r.right, r.top + std::max(r.height(), kLineHeight)};
        if (centre)
            centredText(dc, text(), line, c, true);
        else
            dc.text(text(), line, c, true, kTextHeight);
        return;
    }
    int y = r.top;
    for (const std::string& l : lines(text(), r.width())) {
        const CRect box{r.left, y, r.right, y + kLineHeight};
        if (centre)
            centredText(dc, l, box, c, true);
        else
            dc.text(l, box, c, true, kTextHeight);
        y += kLineHeight + 2;
    }
}
