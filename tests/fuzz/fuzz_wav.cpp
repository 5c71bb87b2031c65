// The WAV reader and the loop conversion on arbitrary bytes. The first byte
// chooses the engine rate; the rest is the file. Nothing may read out of
// bounds, hang, leak or allocate without bound.
#include "samples/sample_slot.h"
#include "samples/wave_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/vornix-fuzz-wav-" + std::to_string(getpid()) +
               ".wav";
    }();
    return path;
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void readRaw(const std::string& path) {
    CWaveFile wave;
    if (!wave.open(path)) return;
    const std::uint64_t frames = wave.blockAlign ? wave.dataSize / wave.blockAlign : 0;
    // The reader must refuse what the file does not hold before anyone allocates it.
    if (!wave.holdsFrames(frames) || frames * wave.channels > (1u << 22)) return;
    const std::size_t n = std::size_t(frames * wave.channels) + 1;
    switch (wave.encoding()) {
    case CWaveFile::Encoding::kUnsigned8: {
        std::vector<std::uint8_t> b(n);
        wave.readSamples8(b.data(), frames);
        break;
    }
    case CWaveFile::Encoding::kSigned16: {
        std::vector<std::int16_t> b(n);
        wave.readSamples16(b.data(), frames);
        break;
    }
    case CWaveFile::Encoding::kSigned24: {
        std::vector<CWaveFile::CSample24> b(n);
        wave.readSamples24(b.data(), frames);
        break;
    }
    case CWaveFile::Encoding::kSigned32: {
        std::vector<std::int32_t> b(n);
        wave.readSamples32(b.data(), frames);
        break;
    }
    case CWaveFile::Encoding::kFloat32: {
        std::vector<float> b(n);
        wave.readSamplesFloat(b.data(), frames);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const int rates[] = {44100, 48000, 22050, 96000, 8000, 192000, 1, 11025};
    const std::string& path = scratchPath();
    if (!writeFile(path, data + 1, size - 1)) return 0;
    readRaw(path);

    CEngineValues values;
    values.sampleRate.store(rates[data[0] & 7]);
    values.outputLatency.store(int(data[0]) * 97);
    CSlotContext context;
    context.values = &values;
    CSampleSlot slot;
    slot.wire(context);
    slot.setQuiet(true);
    // Bounded like a small machine: longer loops fail as "Out of memory.".
    slot.setFrameLimit(1u << 20);
    if (slot.loadLoop(path, "fuzz.wav")) {
        slot.input(CSampleSlot::kRepeats, float(1 + (data[0] >> 4)));
        slot.input(CSampleSlot::kReverse, float(data[0] & 8));
        slot.input(CSampleSlot::kTempoWindow, (data[0] & 16) ? 1.0f : 0.0f);
        slot.setPositionFraction(double(data[0]) / 255.0);
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < 2048; ++i) {
            slot.readFrame(l, r);
            // Normalised to 0.99; float files may hold NaN or infinity.
            if (!(std::fabs(l) <= 1.0f && std::fabs(r) <= 1.0f)) std::abort();
        }
        (void)slot.positionFraction();
        (void)slot.audiblePositionFraction();
        std::vector<std::uint8_t> record(CSampleSlot::kRecordSize);
        CRecordWriter out(record.data(), record.size());
        slot.writeRecord(out);
    }
    std::remove(path.c_str());
    return 0;
}
