#pragma once

namespace vx::sys {

// [ui] How many of the system's modal dialogs and message boxes are running
// now. A modal loop runs inside the input handler that opened it, so what
// that handler stands on must outlive it: the editor postpones taking its
// windows down until the count is back to 0.
int modalDepth();

class CModalScope {
public:
    CModalScope();
    ~CModalScope();
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;
};

} // namespace vx::sys
