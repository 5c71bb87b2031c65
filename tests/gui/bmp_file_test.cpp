/*
 * Checks the BMP encoder and decoder against each other and against bytes built by hand. Small
 * pictures are encoded, the header fields are compared at their byte offsets, and the result is
 * decoded again. 32-bit and top-down input comes from files assembled or patched here. The refusal
 * tests start from a good file and spoil it, so a failed decode can be traced to the one change
 * that was made.
 */
#include "platform/gui/bmp_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vx::gui;

namespace {

using Bytes = std::vector<unsigned char>;

// Keeps each channel below 256 for the small sizes used here: at x = 4, y = 3 the colour is 163,
// 97, 23. Red depends on x alone and green on y alone, so swapped rows, columns or channels show
// up in a comparison.
CBitmap pattern(int w, int h) {
    CBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, rgb(x * 40 + 3, y * 30 + 7, x * y + 11));
    return b;
}

// Reads the lowest byte first and does no bounds check, so at + 3 must lie inside b.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = (unsigned char)(v >> (8 * k));
}
void set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

// A file written by hand: 32 bits per pixel, top-down, optionally with masks.
Bytes file32(const CBitmap& bmp, bool topDown, bool masks) {
    const std::size_t offset = 54 + (masks ? 12 : 0);
    // The buffer starts zeroed, so header fields not set below read as 0.
    Bytes b(offset + std::size_t(bmp.width() * bmp.height() * 4), 0);
    b[0] = 'B', b[1] = 'M';
    set32(b, 2, std::uint32_t(b.size()));
    set32(b, 10, std::uint32_t(offset));
    set32(b, 14, 40);
    set32(b, 18, std::uint32_t(bmp.width()));
    // A negative height marks top-down rows; a height of 3 is stored as 0xfffffffd.
    set32(b, 22, std::uint32_t(topDown ? -bmp.height() : bmp.height()));
    set16(b, 26, 1);
    set16(b, 28, 32);
    // Compression 3 announces channel masks, which follow the 40-byte info header at 14 + 40 = 54
    // and push the pixels to 66.
    set32(b, 30, masks ? 3 : 0);
    if (masks) set32(b, 54, 0xff0000), set32(b, 58, 0xff00), set32(b, 62, 0xff);
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            // Bottom-up files store the last row first: with height 3, y = 0 goes to stored row 2.
            const int row = topDown ? y : bmp.height() - 1 - y;
            const std::size_t at = offset + std::size_t((row * bmp.width() + x) * 4);
            const CColour c = bmp.pixel(x, y);
            b[at] = (unsigned char)blueOf(c), b[at + 1] = (unsigned char)greenOf(c),
            b[at + 2] = (unsigned char)redOf(c);
            b[at + 3] = 0xff; // alpha byte is ignored
        }
    return b;
}

TEST(BmpFile, RoundTripsEveryRowPadding) {
    for (int w = 1; w <= 5; ++w) {
        const CBitmap src = pattern(w, 3);
        const Bytes file = encodeBmp(src);
        // Rows are padded to a multiple of 4 bytes. Widths 1 to 5 need 1, 2, 3, 0 and 1 padding
        // bytes; width 5 gives (15 + 3) / 4 * 4 = 16.
        const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
        ASSERT_EQ(file.size(), 54 + stride * 3) << w;
        CBitmap back;
        ASSERT_TRUE(decodeBmp(file.data(), file.size(), back)) << w;
        EXPECT_EQ(back, src) << w;
    }
}

TEST(BmpFile, WritesFixedHeaderFieldsBottomUp) {
    const CBitmap src = pattern(3, 2);
    const Bytes file = encodeBmp(src);
    EXPECT_EQ(file, encodeBmp(src)); // same bytes every time
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    EXPECT_EQ(le32(file, 6), 0u);
    EXPECT_EQ(le32(file, 10), 54u);
    EXPECT_EQ(le32(file, 14), 40u);
    EXPECT_EQ(le32(file, 18), 3u);
    EXPECT_EQ(le32(file, 22), 2u); // positive: bottom-up
    // One read covers two 16-bit fields: planes in the low half, bits per pixel in the high half.
    EXPECT_EQ(le32(file, 26), 1u | (24u << 16));
    EXPECT_EQ(le32(file, 30), 0u);
    // Image size including padding: 2 rows of 12 bytes.
    EXPECT_EQ(le32(file, 34), 24u);
    EXPECT_EQ(le32(file, 38), 2835u);
    EXPECT_EQ(le32(file, 42), 2835u);
    // The first stored row is the bottom one, blue first, then padding.
    const CColour c = src.pixel(0, 1);
    EXPECT_EQ(file[54], blueOf(c));
    EXPECT_EQ(file[55], greenOf(c));
    EXPECT_EQ(file[56], redOf(c));
    EXPECT_EQ(file[54 + 9], 0);
    EXPECT_TRUE(encodeBmp(CBitmap()).empty());
}

TEST(BmpFile, Reads32BitTopDownAndMaskedFiles) {
    const CBitmap src = pattern(4, 3);
    for (bool topDown : {false, true})
        for (bool masks : {false, true}) {
            const Bytes f = file32(src, topDown, masks);
            CBitmap got;
            ASSERT_TRUE(decodeBmp(f.data(), f.size(), got)) << topDown << masks;
            EXPECT_EQ(got, src) << topDown << masks;
        }
}

TEST(BmpFile, ReadsA24BitTopDownFileAndOneWithoutTheLastPadding) {
    const CBitmap src = pattern(3, 4);
    Bytes f = encodeBmp(src);
    CBitmap got;
    Bytes cut = f;
    cut.resize(cut.size() - 3); // 3 x 3 bytes of data, 3 bytes of padding
    ASSERT_TRUE(decodeBmp(cut.data(), cut.size(), got));
    EXPECT_EQ(got, src);
    // Flip the rows and mark the height negative.
    Bytes top = f;
    // 3 pixels take 9 bytes, padded to 12. Whole rows are copied, padding included.
    const std::size_t stride = 12;
    for (int y = 0; y < 4; ++y)
        std::copy_n(f.begin() + std::ptrdiff_t(54 + stride * std::size_t(3 - y)), stride,
                    top.begin() + std::ptrdiff_t(54 + stride * std::size_t(y)));
    set32(top, 22, std::uint32_t(-4));
    ASSERT_TRUE(decodeBmp(top.data(), top.size(), got));
    EXPECT_EQ(got, src);
}

// One header field to overwrite in an otherwise good file; name identifies the case when an
// expectation fails.
struct Damage {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    int bytes; // 2 or 4
};

TEST(BmpFile, RefusesDamagedFiles) {
    const Bytes good = encodeBmp(pattern(5, 4));
    CBitmap got;
    // Every truncation of the file fails (the last padding excepted) and reads nothing past the end.
    for (std::size_t n = 0; n + 3 < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(decodeBmp(cut.data(), cut.size(), got)) << n;
        EXPECT_TRUE(got.empty());
    }
    EXPECT_FALSE(decodeBmp(nullptr, 100, got));
    // Several values aim at arithmetic: 0x80000000 has no positive counterpart in 32 bits, and
    // 0xfffffff0 plus the 64 pixel bytes would wrap to 0x30. Width 6 is only just too large: its
    // rows need 20 bytes, 80 in all, where the file holds 64.
    const Damage damages[] = {
        {"magic", 0, 'X', 2},
        {"huge width", 18, 0x7fffffff, 4},
        {"huge height", 22, 0x40000000, 4},
        {"most negative height", 22, 0x80000000u, 4},
        {"huge top-down height", 22, std::uint32_t(-100000), 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, std::uint32_t(-5), 4},
        {"zero height", 22, 0, 4},
        {"8 bits per pixel", 28, 8, 2},
        {"16 bits per pixel", 28, 16, 2},
        {"1 bit per pixel", 28, 1, 2},
        {"run-length compressed", 30, 1, 4},
        {"masks on 24 bits", 30, 3, 4},
        {"two planes", 26, 2, 2},
        {"pixels past the end", 10, 0xfffffff0u, 4},
        {"pixels inside the header", 10, 20, 4},
        {"info header too small", 14, 12, 4},
        {"info header past the end", 14, 0xffffff00u, 4},
        {"width beyond the data", 18, 6, 4},
    };
    for (const Damage& d : damages) {
        // Each case starts from a fresh copy, so damage does not add up.
        Bytes bad = good;
        if (d.bytes == 2)
            set16(bad, d.at, d.value);
        else
            set32(bad, d.at, d.value);
        EXPECT_FALSE(decodeBmp(bad.data(), bad.size(), got)) << d.name;
        EXPECT_TRUE(got.empty()) << d.name;
    }
    // Masks other than the plain layout are refused.
    Bytes odd = file32(pattern(2, 2), false, true);
    // Swaps the red and blue masks, leaving the rest of the file valid.
    set32(odd, 54, 0xff);
    set32(odd, 62, 0xff0000);
    EXPECT_FALSE(decodeBmp(odd.data(), odd.size(), got));
}

} // namespace
