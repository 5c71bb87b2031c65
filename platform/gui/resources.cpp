/*
 * Finds embedded skin bitmaps by identifier, decodes them on first use and picks the copy that
 * suits a scale. Decoded bitmaps stay in static tables, so callers get plain pointers and never
 * free them. The 100 % bitmap also serves as a key: its address, published in its table entry,
 * leads back to the identifier, which names the scaled copies. A small cache per thread stands in
 * front of that search.
 */
#include "platform/gui/resources.h"

#include "platform/gui/bmp_file.h"
#include "platform/gui/embedded_resources.h"
#include "platform/gui/png_file.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

namespace vx::gui {

namespace {

constexpr int kFirstSkinId = 3000;
constexpr int kLastSkinId = 3076;

// Both ends count: 3076 - 3000 + 1 gives 77 entries.
constexpr std::size_t kSkinCount = kLastSkinId - kFirstSkinId + 1;
constexpr std::size_t kScaleCount = std::size(kSkinScales);

struct CSkinEntry {
    // A missing or undecodable file uses up the flag too, so it is not tried again.
    std::once_flag once;
    std::unique_ptr<CBitmap> bitmap; // null when missing or undecodable
    // The same pointer, published for the lookup by address.
    std::atomic<const CBitmap*> shown{nullptr};
};

std::array<CSkinEntry, kSkinCount>& skinTable() {
    static std::array<CSkinEntry, kSkinCount> table;
    return table;
}

// Index 0 the 100 % bitmaps, then one table per entry of kSkinScales.
CSkinEntry& entryOf(std::size_t scaleIndex, int id) {
    static std::array<std::array<CSkinEntry, kSkinCount>, kScaleCount> scaled;
    return scaleIndex == 0 ? skinTable()[std::size_t(id - kFirstSkinId)]
                           : scaled[scaleIndex - 1][std::size_t(id - kFirstSkinId)];
}

// The id indexes the table unchecked, so it must already be in the skin's range. scaleIndex is one
// more than the index into kSkinScales, so 200 % is 4.
const CBitmap* decoded(std::size_t scaleIndex, int id) {
    CSkinEntry& e = entryOf(scaleIndex, id);
    std::call_once(e.once, [&e, id, scaleIndex] {
        const CResourceData file =
            scaleIndex == 0 ? skinFile(id) : scaledSkinFile(id, kSkinScales[scaleIndex - 1]);
        auto bmp = std::make_unique<CBitmap>();
        const bool ok = file.data && (scaleIndex == 0 ? decodeBmp(file.data, file.size, *bmp)
                                                      : decodePng(file.data, file.size, *bmp));
        if (ok) e.bitmap = std::move(bmp);
        // Pairs with the acquire load in lookUp, which reads the entry without going through the
        // once flag: a thread that sees the address also sees the finished bitmap.
        e.shown.store(e.bitmap.get(), std::memory_order_release);
    });
    return e.bitmap.get();
}

CScaledSkin lookUp(const CBitmap& logical, CScale wanted);

} // namespace

CResourceData skinFile(int id) {
    if (id < kFirstSkinId || id > kLastSkinId) return {};
    return embeddedResource("skin/" + std::to_string(id) + ".bmp");
}

const CBitmap* skinBitmap(int id) {
    if (id < kFirstSkinId || id > kLastSkinId) return nullptr;
    return decoded(0, id);
}

CResourceData scaledSkinFile(int id, int percent) {
    if (id < kFirstSkinId || id > kLastSkinId) return {};
    return embeddedResource("skin/" + std::to_string(percent) + "/" + std::to_string(id) + ".png");
}

CScaledSkin scaledSkinBitmap(const CBitmap& logical, CScale wanted) {
    if (wanted.percent() <= 100) return {&logical, {}};
    // Every control asks at every paint: the answers of this thread are kept
    // (the bitmaps live as long as the process, so they never go stale).
    struct Kept {
        const CBitmap* logical;
        int percent;
        CScaledSkin found;
    };
    thread_local std::array<Kept, 64> kept{};
    // Each address has one slot, so another bitmap that falls on it, or the same one at another
    // scale, replaces the answer. An unused slot holds a null key, which matches no bitmap.
    Kept& k = kept[(reinterpret_cast<std::uintptr_t>(&logical) / alignof(CBitmap)) % kept.size()];
    if (k.logical == &logical && k.percent == wanted.percent()) return k.found;
    const CScaledSkin found = lookUp(logical, wanted);
    k = {&logical, wanted.percent(), found};
    return found;
}

namespace {
CScaledSkin lookUp(const CBitmap& logical, CScale wanted) {
    int id = 0;
    // Entries not decoded yet hold null and cannot match; 0 can mean not found because identifiers
    // start at 3000.
    for (std::size_t i = 0; i < kSkinCount && id == 0; ++i)
        if (skinTable()[i].shown.load(std::memory_order_acquire) == &logical) id = kFirstSkinId + int(i);
    if (id == 0) return {&logical, {}};
    // The exact scale first, then larger ones nearest first, then smaller ones.
    std::size_t order[kScaleCount];
    // Both passes rely on kSkinScales being ascending: 160 % gives 175, 200, 150, 125.
    std::size_t n = 0;
    for (std::size_t i = 0; i < kScaleCount; ++i)
        if (kSkinScales[i] >= wanted.percent()) order[n++] = i;
    for (std::size_t i = kScaleCount; i-- > 0;)
        if (kSkinScales[i] < wanted.percent()) order[n++] = i;
    for (std::size_t k = 0; k < n; ++k) {
        const CScale s(kSkinScales[order[k]]);
        // Copies are decoded only as they are tried. For the size test, a width of 33 at 125 %
        // must be 41, from (33 * 125 + 50) / 100 rounded down.
        const CBitmap* b = decoded(order[k] + 1, id);
        // A copy of another size than its scale gives is not used.
        if (b && b->width() == s.toDevice(logical.width()) && b->height() == s.toDevice(logical.height()))
            return {b, s};
    }
    return {&logical, {}};
}
} // namespace

CResourceData uiFontFile() {
    return embeddedResource("fonts/DejaVuSans.ttf");
}

CResourceData uiFontLicence() {
    return embeddedResource("fonts/LICENSE.txt");
}

} // namespace vx::gui
