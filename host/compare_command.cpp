/*
 * Compares two WAV files sample by sample and turns the result into a printed line and an exit
 * code. Both files are read and parsed first, then their shapes are checked, and samples are
 * compared only when the shapes agree. The result struct carries either a note on the first shape
 * difference or the largest difference with its position. The tolerance plays no part until the
 * result is printed.
 */
#include "host/compare_command.h"

#include "host/file_io.h"
#include "host/host_error.h"
#include "host/wav_reader.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 to the power 31 bytes, 2 GiB, for each file.
constexpr std::size_t kMaxWav = std::size_t(1) << 31;

CWavData load(const std::string& path) {
    const auto bytes = file_io::readFile(path, kMaxWav);
    try {
        return CWavData::parse(bytes);
    } catch (const CHostError& e) {
        // The parser sees only bytes, so the path is added here. Errors of readFile name the path
        // already and stay outside the try.
        throw CHostError("'" + path + "': " + e.what());
    }
}

} // namespace

CCompareResult compareWavFiles(const std::string& pathA, const std::string& pathB) {
    const CWavData a = load(pathA);
    const CWavData b = load(pathB);
    CCompareResult r;
    // The loops below index b with the bounds of a, so channel count and length must agree before
    // any sample is read.
    if (a.channels.size() != b.channels.size()) {
        r.shapeNote =
            std::to_string(a.channels.size()) + " channels against " + std::to_string(b.channels.size());
        return r;
    }
    if (a.frames() != b.frames()) {
        r.shapeNote = std::to_string(a.frames()) + " frames against " + std::to_string(b.frames());
        return r;
    }
    if (a.sampleRate != b.sampleRate) {
        r.shapeNote = std::to_string(a.sampleRate) + " Hz against " + std::to_string(b.sampleRate) + " Hz";
        return r;
    }
    r.sameShape = true;
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
        for (std::size_t i = 0; i < a.frames(); ++i) {
            const float x = a.channels[c][i];
            const float y = b.channels[c][i];
            // Infinite and NaN samples are left out, so the peaks stay finite levels.
            if (std::isfinite(x)) r.peakA = std::max(r.peakA, std::fabs(double(x)));
            if (std::isfinite(y)) r.peakB = std::max(r.peakB, std::fabs(double(y)));
            // NaN against anything but the same NaN position counts as infinitely far.
            double d = std::isnan(x) || std::isnan(y) ? (std::isnan(x) && std::isnan(y) ? 0.0 : INFINITY)
                                                      : std::fabs(double(x) - double(y));
            // Infinity minus itself is NaN; two equal infinities count as no difference.
            if (std::isinf(x) && x == y) d = 0.0;
            // Strictly greater keeps the first place of the maximum, searching channel 0 to its
            // end before channel 1.
            if (d > r.maxDifference) {
                r.maxDifference = d;
                r.atFrame = i;
                r.atChannel = int(c);
            }
        }
    }
    return r;
}

int runCompare(const std::string& a, const std::string& b, double tolerance, std::FILE* out) {
    const CCompareResult r = compareWavFiles(a, b);
    if (!r.sameShape) {
        std::fprintf(out, "mismatch: %s\n", r.shapeNote.c_str());
        return 1;
    }
    const bool within = r.maxDifference <= tolerance;
    std::fprintf(
        out, "max abs difference %.9g (channel %d, frame %zu), tolerance %.9g, peaks %.6g / %.6g: %s\n",
        r.maxDifference, r.atChannel, r.atFrame, tolerance, r.peakA, r.peakB, within ? "match" : "MISMATCH");
    return within ? 0 : 1;
}
