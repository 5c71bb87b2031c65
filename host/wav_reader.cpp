/*
 * Walks the chunks of a RIFF/WAVE file until it reaches the samples, then splits the interleaved
 * frames into one float vector per channel. The format chunk has to come before the data chunk
 * because the walk ends there. Integer samples are scaled to -1 up to just below 1, and float
 * samples are taken over bit for bit.
 */
#include "host/wav_reader.h"

#include "host/byte_order.h"
#include "host/host_error.h"

#include <cstring>

namespace {

using byte_order::hasTag;
using byte_order::readLE16;
using byte_order::readLE32;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

} // namespace

CWavData CWavData::parse(const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* b = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12 || !hasTag(b, "RIFF") || !hasTag(b + 8, "WAVE")) throw CHostError("not a WAV file");
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // at never exceeds size here, so the unsigned subtraction cannot wrap; the break at the end of
    // the loop keeps this true.
    for (std::size_t at = 12; size - at >= 8;) {
        const std::uint32_t length = readLE32(b + at + 4);
        const std::uint8_t* body = b + at + 8;
        const std::size_t room = size - at - 8;
        if (hasTag(b + at, "fmt ")) {
            if (length < 16 || length > room) throw CHostError("WAV fmt chunk is damaged");
            format = readLE16(body);
            channels = readLE16(body + 2);
            rate = readLE32(body + 4);
            blockAlign = readLE16(body + 12);
            bits = readLE16(body + 14);
            if (format == kFormatExtensible) {
                if (length < 40) throw CHostError("WAV fmt chunk is damaged");
                // The extensible format keeps the real format code in the first two bytes of its
                // sub-format field, at offset 24.
                format = readLE16(body + 24);
            }
            haveFormat = true;
        } else if (hasTag(b + at, "data")) {
            // A data size past the end means a file cut short: keep what is there.
            dataSize = length > room ? room : length;
            data = body;
            break;
        }
        if (length > room) throw CHostError("WAV chunk length runs past the end of the file");
        // Chunks start at even offsets, so an odd length is followed by a pad byte: a length of 5
        // advances 8 + 5 + 1 = 14 bytes. If that pad byte is missing at the end of the file, at
        // lands one past size.
        at += 8 + std::size_t(length) + (length & 1);
        if (at > size) break;
    }
    if (!haveFormat || !data) throw CHostError("WAV file has no fmt or data chunk");
    const bool pcm = format == kFormatPcm && (bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && bits == 32;
    // Requiring the exact frame size, such as 2 * 3 = 6 for 24-bit stereo, rules out padded
    // samples and also ensures that the division below is never by zero.
    if ((!pcm && !flt) || channels == 0 || blockAlign != channels * (bits / 8))
        throw CHostError("WAV sample format is not supported (16/24/32-bit PCM, 32-bit float)");

    CWavData wav;
    wav.sampleRate = rate;
    // Rounds down, so an incomplete last frame is dropped: 1003 bytes at 4 per frame give 250
    // frames.
    const std::size_t frames = dataSize / blockAlign;
    wav.channels.assign(channels, std::vector<float>(frames));
    const std::size_t step = bits / 8;
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const std::uint8_t* s = data + i * blockAlign + c * step;
            float v;
            if (flt) {
                const std::uint32_t raw = readLE32(s);
                std::memcpy(&v, &raw, sizeof v);
            } else if (bits == 16) {
                v = float(std::int16_t(readLE16(s))) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes go into the top of the word so that the sign bit lands in place,
                // and the shift back extends it. Bytes 00 00 C0 become -4194304, which divided by
                // 8388608 is -0.5.
                const auto raw = std::int32_t(std::uint32_t(s[0] << 8) | std::uint32_t(s[1] << 16) |
                                              std::uint32_t(s[2]) << 24);
                v = float(raw >> 8) / 8388608.0f;
            } else {
                v = float(double(std::int32_t(readLE32(s))) / 2147483648.0);
            }
            wav.channels[c][i] = v;
        }
    }
    return wav;
}
