/*
 * Compares two PNG pictures and gives the result as text and an exit code. Sizes are checked
 * first; then one pass over the pixels gathers the largest channel difference, the count of
 * differing pixels and the first pixel over the limit.
 */
#include "host/picture_compare.h"

#include "host/png_file.h"

#include <algorithm>
#include <cstdlib>

namespace {

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    // Shifts 0, 8 and 16 reach blue, green and red; the top byte takes no part.
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

} // namespace

bool isPicturePath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

int runComparePictures(const std::string& pathA, const std::string& pathB, double tolerance, std::FILE* out) {
    const png_file::CPicture a = png_file::read(pathA);
    const png_file::CPicture b = png_file::read(pathB);
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(out, "different sizes: %d x %d against %d x %d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    // Whole levels, rounded down: 0.01 gives 2.55 and so 2. The small addend keeps a product that
    // floating point leaves just under a whole number from losing a level.
    const int allowed = int(tolerance * 255.0 + 1e-9);
    int worst = 0;
    long long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // The size check above makes one index valid in both pictures.
            const std::size_t i = std::size_t(y) * std::size_t(a.width) + std::size_t(x);
            const int d = channelDifference(a.pixels[i], b.pixels[i]);
            if (d == 0) continue;
            ++differing;
            worst = std::max(worst, d);
            if (d > allowed && firstX < 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    std::fprintf(out, "largest difference %d of 255 (%lld pixels differ)\n", worst, differing);
    if (firstX >= 0) {
        std::fprintf(out, "first pixel beyond the tolerance: %d, %d\n", firstX, firstY);
        return 1;
    }
    return 0;
}
