#include "platform/gui/resources.h"

#include "platform/gui/bmp_file.h"
#include "platform/gui/embedded_resources.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace vx::gui {

namespace {

constexpr int kFirstSkinId = 3000;
constexpr int kLastSkinId = 3076;

struct CSkinEntry {
    std::once_flag once;
    std::unique_ptr<CBitmap> bitmap; // null when missing or undecodable
};

std::array<CSkinEntry, kLastSkinId - kFirstSkinId + 1>& skinTable() {
    static std::array<CSkinEntry, kLastSkinId - kFirstSkinId + 1> table;
    return table;
}

} // namespace

CResourceData skinFile(int id) {
    if (id < kFirstSkinId || id > kLastSkinId) return {};
    return embeddedResource("skin/" + std::to_string(id) + ".bmp");
}

const CBitmap* skinBitmap(int id) {
    if (id < kFirstSkinId || id > kLastSkinId) return nullptr;
    CSkinEntry& e = skinTable()[std::size_t(id - kFirstSkinId)];
    std::call_once(e.once, [&e, id] {
        const CResourceData file = skinFile(id);
        auto bmp = std::make_unique<CBitmap>();
        if (file.data && decodeBmp(file.data, file.size, *bmp)) e.bitmap = std::move(bmp);
    });
    return e.bitmap.get();
}

CResourceData uiFontFile() {
    return embeddedResource("fonts/DejaVuSans.ttf");
}

CResourceData uiFontLicence() {
    return embeddedResource("fonts/LICENSE.txt");
}

} // namespace vx::gui
