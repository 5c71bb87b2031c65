// Writes the bundled demo material: a two-second drum loop (4 beats at
// 120 BPM, 16-bit stereo, 44.1 kHz) and a short MIDI file of notes that the
// sequencer writes while the loop plays. Deterministic: the same bytes on
// every run.
//
//   make_demo_loop OUT_DIR    -> OUT_DIR/demo_loop.wav, OUT_DIR/demo.mid

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Frames per channel, 88200. The voices below stop there, so a tail is cut and not written past
// the buffers.
constexpr int kFrames = kRate * 2;
constexpr double kPi = 3.14159265358979323846;

// A linear congruential generator modulo 2^32 with a constant seed. drumLoop shares one instance
// among snares and hats, so the order and length of those calls decide the bytes of the file.
struct Noise {
    std::uint32_t state = 0x1234567u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

void kick(std::vector<double>& l, std::vector<double>& r, int at) {
    double phase = 0.0;
    for (int i = 0; i < kRate / 3 && at + i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const double freq = 45.0 + 110.0 * std::exp(-t * 28.0);
        // The phase is summed step by step because the pitch falls from 155 Hz towards 45 Hz; a
        // sine of frequency times time would bend the pitch wrongly while the frequency changes.
        phase += 2.0 * kPi * freq / kRate;
        const double v = std::sin(phase) * std::exp(-t * 9.0) * 0.9;
        l[std::size_t(at + i)] += v;
        r[std::size_t(at + i)] += v;
    }
}

void snare(std::vector<double>& l, std::vector<double>& r, int at, Noise& noise) {
    for (int i = 0; i < kRate / 4 && at + i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 30.0) * 0.4;
        const double n = noise.next() * std::exp(-t * 18.0) * 0.45;
        l[std::size_t(at + i)] += body + n * 0.9;
        r[std::size_t(at + i)] += body + n;
    }
}

void hat(std::vector<double>& l, std::vector<double>& r, int at, double level, Noise& noise) {
    double prev = 0.0;
    for (int i = 0; i < kRate / 20 && at + i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const double n = noise.next();
        const double high = n - prev; // crude high-pass
        prev = n;
        const double v = high * std::exp(-t * 90.0) * level;
        l[std::size_t(at + i)] += v * 0.8;
        r[std::size_t(at + i)] += v;
    }
}

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Buffered bytes may
    // fail only here, so its result counts too.
    return std::fclose(f) == 0 && ok;
}

std::vector<std::uint8_t> drumLoop() {
    std::vector<double> l(kFrames, 0.0), r(kFrames, 0.0);
    Noise noise;
    const int beat = kRate / 2;
    for (int b = 0; b < 4; ++b) {
        kick(l, r, b * beat);
        if (b == 1 || b == 3) snare(l, r, b * beat, noise);
    }
    kick(l, r, 2 * beat + beat / 2 + beat / 4); // a syncopated extra kick
    // Even hats fall on the beats; odd ones come a quarter of a beat after the half, which swings
    // the rhythm. For e = 1 that is 11025 + 5512 = frame 16537, at the lower level.
    for (int e = 0; e < 8; ++e) hat(l, r, e * beat / 2 + beat / 4 * (e % 2), e % 2 ? 0.35 : 0.55, noise);

    std::vector<std::uint8_t> b;
    const std::uint32_t dataBytes = kFrames * 4;
    putTag(b, "RIFF");
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data header make the 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, 2);
    put32(b, kRate);
    put32(b, kRate * 4);
    put16(b, 4);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (int i = 0; i < kFrames; ++i) {
        for (double v : {l[std::size_t(i)], r[std::size_t(i)]}) {
            // Voices can add up beyond 1 where they coincide; tanh rounds such peaks off and keeps
            // the sample within 32000, inside the 16-bit range.
            const double s = std::tanh(v) * 32000.0;
            put16(b, std::uint16_t(std::int16_t(std::lround(s))));
        }
    }
    return b;
}

// MIDI variable-length number: seven bits a byte, highest group first, the top bit set on all but
// the last. 420 is 3 * 128 + 36, so the bytes are 83 24 in hex.
void putVar(std::vector<std::uint8_t>& b, std::uint32_t v) {
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = std::uint8_t(v & 0x7f);
    while (v >>= 7) tmp[n++] = std::uint8_t(0x80 | (v & 0x7f));
    while (n) b.push_back(tmp[--n]);
}

void putBE32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// Type 0, 480 ticks per quarter note: a bass figure, one note per beat over
// four bars at 120 BPM.
std::vector<std::uint8_t> demoMidi() {
    const int notes[16] = {48, 48, 55, 51, 46, 46, 53, 58, 48, 60, 55, 51, 44, 51, 56, 53};
    std::vector<std::uint8_t> track;
    putVar(track, 0);
    track.insert(track.end(), {0xff, 0x51, 0x03, 0x07, 0xa1, 0x20}); // 500000 us per quarter
    // The silent 60 ticks after a note travel as the next event's delay: 420 + 60 = 480, one beat.
    // The last rest goes before the end-of-track event, so the track lasts the full 7680 ticks.
    std::uint32_t pending = 0;
    for (int note : notes) {
        putVar(track, pending);
        track.insert(track.end(), {0x90, std::uint8_t(note), 100});
        putVar(track, 420);
        track.insert(track.end(), {0x80, std::uint8_t(note), 0});
        pending = 60;
    }
    putVar(track, pending);
    track.insert(track.end(), {0xff, 0x2f, 0x00});

    std::vector<std::uint8_t> b;
    putTag(b, "MThd");
    putBE32(b, 6);
    b.insert(b.end(), {0, 0, 0, 1, 0x01, 0xe0});
    putTag(b, "MTrk");
    putBE32(b, std::uint32_t(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_loop OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The folder must exist already, since fopen creates none. When the WAV fails, the MIDI file
    // is not attempted.
    if (!writeFile(dir + "/demo_loop.wav", drumLoop()) || !writeFile(dir + "/demo.mid", demoMidi())) {
        std::fprintf(stderr, "make_demo_loop: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::printf("wrote %s/demo_loop.wav and %s/demo.mid\n", dir.c_str(), dir.c_str());
    return 0;
}
