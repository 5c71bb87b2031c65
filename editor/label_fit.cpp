#include "editor/label_fit.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace vx::editor {
namespace {

constexpr std::size_t kNoBox = std::size_t(-1);

bool sameRow(const FitControl& a, const FitControl& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

bool holds(const FitControl& box, const FitControl& c) {
    return c.left >= box.left && c.right <= box.right && c.top >= box.top && c.bottom <= box.bottom;
}

long long area(const FitControl& c) {
    return (long long)(c.right - c.left) * (c.bottom - c.top);
}

} // namespace

int fitLabels(std::span<FitControl> controls, int gap) {
    const std::vector<FitControl> planned(controls.begin(), controls.end());
    const std::size_t n = controls.size();

    // The innermost group box that holds each control as planned.
    std::vector<std::size_t> boxOf(n, kNoBox);
    for (std::size_t i = 0; i < n; ++i) {
        if (planned[i].groupBox) continue;
        for (std::size_t g = 0; g < n; ++g) {
            if (!planned[g].groupBox || !holds(planned[g], planned[i])) continue;
            if (boxOf[i] == kNoBox || area(planned[g]) < area(planned[boxOf[i]])) boxOf[i] = g;
        }
    }
    const auto movable = [&](std::size_t j, std::size_t box) {
        return !controls[j].groupBox && boxOf[j] == box;
    };

    std::vector<bool> moved(n);
    for (std::size_t i = 0; i < n; ++i) {
        FitControl& label = controls[i];
        if (label.groupBox || label.neededWidth <= 0) continue;
        const int right = label.left + label.neededWidth;
        label.right = std::max(label.right, right);
        // The nearest control to its right in its row, when the label's text
        // would run under it (a template can overlap a label and a control).
        std::size_t reached = n;
        for (std::size_t j = 0; j < n; ++j) {
            const FitControl& c = controls[j];
            if (j == i || !movable(j, boxOf[i]) || !sameRow(c, label) || c.left <= label.left) continue;
            if (c.left >= right + gap) continue;
            if (reached == n || c.left < controls[reached].left) reached = j;
        }
        if (reached == n) continue;
        // It moves with what follows it in its row and what stands in its
        // column, and so on for each of those.
        std::fill(moved.begin(), moved.end(), false);
        moved[reached] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t j = 0; j < n; ++j) {
                if (moved[j] || j == i || !movable(j, boxOf[i])) continue;
                for (std::size_t k = 0; k < n && !moved[j]; ++k) {
                    if (!moved[k]) continue;
                    const bool after =
                        sameRow(controls[j], controls[k]) && controls[j].left > controls[k].left;
                    const bool column = controls[j].left == controls[k].left;
                    if (after || column) moved[j] = grew = true;
                }
            }
        }
        const int shift = right + gap - controls[reached].left;
        for (std::size_t j = 0; j < n; ++j) {
            if (!moved[j]) continue;
            controls[j].left += shift;
            controls[j].right += shift;
        }
    }

    // A group box widens when what it holds would reach its edge, keeping
    // the room the template left there (at most the gap).
    for (std::size_t g = 0; g < n; ++g) {
        if (!planned[g].groupBox) continue;
        int plannedEnd = INT_MIN, end = INT_MIN;
        for (std::size_t j = 0; j < n; ++j) {
            if (boxOf[j] != g) continue;
            plannedEnd = std::max(plannedEnd, planned[j].right);
            end = std::max(end, controls[j].right);
        }
        if (end == INT_MIN) continue;
        const int margin = std::clamp(planned[g].right - plannedEnd, 0, gap);
        controls[g].right = std::max(controls[g].right, end + margin);
    }
    // Boxes that ended together still do.
    for (std::size_t g = 0; g < n; ++g) {
        if (!planned[g].groupBox) continue;
        for (std::size_t h = 0; h < n; ++h)
            if (planned[h].groupBox && planned[h].right == planned[g].right)
                controls[g].right = std::max(controls[g].right, controls[h].right);
    }

    int plannedEnd = 0, end = 0;
    for (std::size_t j = 0; j < n; ++j) {
        plannedEnd = std::max(plannedEnd, planned[j].right);
        end = std::max(end, controls[j].right);
    }
    return std::max(0, end - plannedEnd);
}

} // namespace vx::editor
