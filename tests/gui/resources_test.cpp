/*
 * Checks that embedded files are found by name or number, and that a skin bitmap equals a fresh
 * decoding of its file. Repeated and simultaneous requests must return the same pointer, so
 * callers share one bitmap.
 */
#include "platform/gui/bmp_file.h"
#include "platform/gui/embedded_resources.h"
#include "platform/gui/resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vx::gui;

namespace {

TEST(Resources, LooksUpEmbeddedFilesByName) {
    const CResourceData font = embeddedResource("fonts/DejaVuSans.ttf");
    EXPECT_EQ(font.data, uiFontFile().data);
    EXPECT_EQ(font.size, uiFontFile().size);
    EXPECT_EQ(embeddedResource("fonts/missing.ttf").data, nullptr);
    EXPECT_EQ(embeddedResource("").size, 0u);
}

TEST(Resources, SkinBitmapsAreTheirFilesDecodedOnce) {
    int present = 0;
    for (int id = 3000; id <= 3076; ++id) {
        const CResourceData file = skinFile(id);
        const CBitmap* bmp = skinBitmap(id);
        // A number in the range may have no file; then there must be no bitmap either. The count
        // of those present is only recorded, so a gap does not fail the test.
        if (!file.data) {
            EXPECT_EQ(bmp, nullptr) << id;
            continue;
        }
        ++present;
        ASSERT_NE(bmp, nullptr) << id;
        CBitmap fresh;
        ASSERT_TRUE(decodeBmp(file.data, file.size, fresh)) << id;
        EXPECT_EQ(*bmp, fresh) << id;
        EXPECT_EQ(skinBitmap(id), bmp) << id; // shared, not decoded again
    }
    for (int id : {0, -1, 2999, 3077, 100000}) {
        EXPECT_EQ(skinBitmap(id), nullptr) << id;
        EXPECT_EQ(skinFile(id).data, nullptr) << id;
    }
    RecordProperty("skin_bitmaps", present);
}

TEST(Resources, ThreadsAskingAtOnceShareOneBitmap) {
    // Each thread writes its own 77 slots, from t * 77 on, so the vector needs no lock; it is read
    // only after the joins.
    std::vector<const CBitmap*> got(4 * 77);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&got, t] {
            for (int id = 3076; id >= 3000; --id) got[std::size_t(t * 77 + (id - 3000))] = skinBitmap(id);
        });
    for (auto& th : threads) th.join();
    for (int i = 0; i < 77; ++i)
        for (int t = 1; t < 4; ++t) EXPECT_EQ(got[std::size_t(t * 77 + i)], got[std::size_t(i)]);
}

} // namespace
