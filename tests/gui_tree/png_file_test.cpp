/*
 * Round-trips generated bitmaps through the PNG encoder and decoder, in memory and through a
 * temporary file, then feeds the decoder missing, foreign, truncated and oversized input. Failed
 * reads and decodes are also checked to leave the output bitmap empty.
 */
#include "platform/gui/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace vx::gui;

namespace {

// Every pixel different in every channel somewhere.
CBitmap pattern(int w, int h) {
    CBitmap b(w, h);
    // Colours depend on the position alone, so equal sizes give equal bitmaps. x and y weigh
    // differently, so swapped axes show: (1, 0) is rgb(7, 3, 5) and (0, 1) is rgb(1, 13, 5).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, rgb(x * 7 + y, y * 13 + x * 3, (x ^ y) * 5));
    return b;
}

TEST(Png, EncodesAndDecodesThePixelsExactly) {
    const CBitmap picture = pattern(37, 23);
    const std::vector<unsigned char> png = encodePng(picture);
    // Stops the test before the iterators below could run past a short result.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    CBitmap back;
    ASSERT_TRUE(decodePng(png.data(), png.size(), back));
    EXPECT_EQ(back, picture);
    // The same pixels always give the same bytes.
    EXPECT_EQ(encodePng(pattern(37, 23)), png);
}

TEST(Png, WritesAndReadsFiles) {
    const auto path = std::filesystem::temp_directory_path() / "vx_png_file_test.png";
    const CBitmap picture = pattern(5, 9);
    ASSERT_TRUE(writePng(picture, path.string()));
    CBitmap back;
    ASSERT_TRUE(readPng(path.string(), back));
    EXPECT_EQ(back, picture);
    std::filesystem::remove(path);
    EXPECT_FALSE(readPng(path.string(), back));
    // back still held the picture from the successful read.
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(writePng(picture, (path / "no" / "such" / "folder.png").string()));
    EXPECT_FALSE(writePng(CBitmap(), path.string()));
}

TEST(Png, RefusesWhatIsNotAWholePng) {
    const std::vector<unsigned char> png = encodePng(pattern(16, 16));
    // Starts non-empty, so the first check for empty proves that a failure clears it.
    CBitmap out(3, 3);
    EXPECT_FALSE(decodePng(nullptr, 0, out));
    EXPECT_TRUE(out.empty());
    const unsigned char text[] = "not a picture at all";
    EXPECT_FALSE(decodePng(text, sizeof text, out));
    // 8 bytes are the signature alone, 33 add the whole header chunk (4 + 4 + 13 + 4), and
    // dropping 13 removes the 12-byte end chunk and one byte before it.
    for (std::size_t cut : {std::size_t(8), std::size_t(33), png.size() / 2, png.size() - 13}) {
        EXPECT_FALSE(decodePng(png.data(), cut, out)) << cut;
        EXPECT_TRUE(out.empty());
    }
    // A header that claims a huge picture is refused before decoding.
    std::vector<unsigned char> huge = png;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00; // width 65536
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x00, huge[23] = 0x00; // height 65536
    EXPECT_FALSE(decodePng(huge.data(), huge.size(), out));
}

} // namespace
