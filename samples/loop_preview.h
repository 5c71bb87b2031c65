#pragma once

#include <string>

// Where the loop file dialog sends the file under the cursor while the user
// browses (the slot bank's preview slot), and that browsing has ended.
class CLoopPreview {
public:
    virtual ~CLoopPreview() = default;
    // [ui]
    virtual void previewFile(const std::string& path) = 0;
    // [ui]
    virtual void endPreview() = 0;
};
