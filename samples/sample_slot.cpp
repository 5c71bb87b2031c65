/*
 * Holds one loop in memory and plays it at the ratio of the playback tempo to the loop's own
 * tempo. Loading opens the file, converts it to floats at the engine rate, exchanges the buffers
 * under the handshake and then derives beats and tempo from the new length. The play position is a
 * pair: pos is a frame within the loop, pass is the repeat being played. readFrame and mixFrames
 * advance the pair, while loads and changed repeat counts reset it. Settings leave as snapshots or
 * records, and readRecord finds and reloads the file a record names.
 */
#include "samples/sample_slot.h"

#include "controls/instance_message.h"
#include "platform/sys/file_dialog.h"
#include "platform/sys/file_io.h"
#include "platform/sys/module_path.h"
#include "platform/sys/paths.h"
#include "samples/loop_path_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr float kNormalisedPeak = 0.99f;
constexpr float kPeakFloor = 0.001f;
// These are 1/32768 and, below, 1/128: the most negative sample becomes exactly -1 and the most
// positive falls just short of 1.
constexpr float kScale16 = 3.0517578125e-05f;
constexpr float kScale8 = 0.0078125f;
// Wider integers take the 16-bit range: full scale is 1.0 for every size.
constexpr float kScale24 = 1.0f / 8388608.0f;
constexpr float kScale32 = 1.0f / 2147483648.0f;
// Beats are powers of two; beyond this a loop is not music any more.
constexpr std::int64_t kMaxBeats = std::int64_t(1) << 30;

// Cycles 1, 2, 4, 8, 16 and back to 1. A count outside that set, such as 3, comes back unchanged,
// and setRepeats then does nothing.
std::int32_t nextRepeats(std::int32_t r) {
    switch (r) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 4:
        return 8;
    case 8:
        return 16;
    case 16:
        return 1;
    default:
        return r;
    }
}

std::int32_t previousRepeats(std::int32_t r) {
    switch (r) {
    case 1:
        return 16;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 4;
    case 16:
        return 8;
    default:
        return r;
    }
}

// A float that names a count: truncated, NaN as 0, kept inside int32.
std::int32_t truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    // Written as a difference because 2147483648 does not fit in an int, so its negation would not
    // be an int constant.
    if (v <= -2147483648.0) return -2147483647 - 1;
    return std::int32_t(v);
}

float sendable(std::int64_t v) {
    return float(v);
}

// Eight-bit wave samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 0.9921875.
float decodeSample(std::uint8_t v) {
    return float(v) * kScale8 - 1.0f;
}
float decodeSample(std::int16_t v) {
    return float(v) * kScale16;
}
float decodeSample(CWaveFile::CSample24 v) {
    // Into the top three bytes, then an arithmetic shift back extends the sign.
    const auto word = std::uint32_t(v.b[0]) << 8 | std::uint32_t(v.b[1]) << 16 | std::uint32_t(v.b[2]) << 24;
    // Bytes FF FF FF make the word FFFFFF00, which shifts down to -1, the smallest negative step.
    return float(std::int32_t(word) >> 8) * kScale24;
}
float decodeSample(std::int32_t v) {
    return float(v) * kScale32;
}
float decodeSample(float v) {
    // NaN or infinity would poison the peak and every sample after the gain.
    return std::isfinite(v) ? v : 0.0f;
}

// These overloads let convertFrames choose the reader by its sample type alone, just as
// decodeSample chooses the scaling.
bool readSamples(CWaveFile& f, std::uint8_t* b, std::uint64_t n) {
    return f.readSamples8(b, n);
}
bool readSamples(CWaveFile& f, std::int16_t* b, std::uint64_t n) {
    return f.readSamples16(b, n);
}
bool readSamples(CWaveFile& f, CWaveFile::CSample24* b, std::uint64_t n) {
    return f.readSamples24(b, n);
}
bool readSamples(CWaveFile& f, std::int32_t* b, std::uint64_t n) {
    return f.readSamples32(b, n);
}
bool readSamples(CWaveFile& f, float* b, std::uint64_t n) {
    return f.readSamplesFloat(b, n);
}

// Copies text into a zero-terminated field, never splitting a UTF-8 character.
void putField(CRecordWriter& out, const std::string& text, std::size_t field) {
    // One byte is kept for the terminator. With a field of 4 and the bytes 61 62 C3 A9, n starts
    // at 3, where A9 is a continuation byte; it drops to 2, where C3 starts a character, so only
    // 61 62 is stored.
    std::size_t n = std::min(text.size(), field - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // The whole field is written from this buffer, so field must not exceed kPathBytes; the zero
    // fill supplies the terminator and the padding.
    char buffer[CSampleSlot::kPathBytes] = {};
    std::memcpy(buffer, text.data(), n);
    out.bytes(buffer, field);
}

std::string takeField(const char* field, std::size_t size) {
    const void* end = std::memchr(field, 0, size);
    // A field without its terminator is damaged: it names no file.
    if (end == nullptr) return {};
    return std::string(field, static_cast<const char*>(end));
}
} // namespace

CSampleSlot::CSampleSlot() = default;

CSampleSlot::~CSampleSlot() {
    // A mono loop has both pointers on one buffer, which must be freed once.
    if (right != left) delete[] right;
    delete[] left;
}

void CSampleSlot::wire(const CSlotContext& c) {
    context = c;
}

void CSampleSlot::connect(const CSlotSinks& s) {
    sinks = s;
    notify(sinks.tempoSink, 1, playbackTempo());
    notify(sinks.repeatsDisplay, 1, 1.0f);
    notify(sinks.offsetDisplay, 1, float(syncOffset()));
}

int CSampleSlot::engineRate() const {
    const int r = context.values ? context.values->rate() : CEngineValues::kDefaultSampleRate;
    // A rate of zero or less also falls back to the default, so callers can divide by the result.
    return r > 0 ? r : CEngineValues::kDefaultSampleRate;
}

bool CSampleSlot::syncingToHost() const {
    return context.syncToHost && context.syncToHost->load(kRelaxed);
}

void CSampleSlot::fail(const char* text) {
    if (!quiet) showInstanceMessage(dialogHost(), text, kCaption);
}

void CSampleSlot::setSpeed() {
    // A playback tempo of 120 over a loop tempo of 100 gives 1.2. The value is stored, not
    // computed on reading, so it has to be refreshed whenever either tempo changes.
    speed.store(playbackTempo() / loopTempo(), kRelaxed);
}

void CSampleSlot::sendRunBeats() {
    // The product is taken in 64 bits: beats can reach 2^30, and times 16 repeats that no longer
    // fits in 32.
    notify(sinks.beatsSink, 1, sendable(std::int64_t(beats()) * repeats()));
}

// ---- loading ----

void CSampleSlot::forget() {
    // Both are tested because a failed load can clear loaded while filePath still names the
    // earlier loop.
    if (!isLoaded() && filePath.empty()) return;
    notify(sinks.display, kDisplayLoaded, 0.0f);
    // Clearing the flag is what silences the slot. The sample buffers stay allocated until the
    // next successful conversion or the destructor.
    loaded.store(false, kRelaxed);
    filePath.clear();
    fileName.clear();
    movedFrom.reset();
}

// Opens and converts the file, and takes over its path and name only once both have worked. On
// failure the slot counts as unloaded, unless kKeepLoop was asked for and a loop was there to
// keep.
bool CSampleSlot::loadLoop(const std::string& filename, const std::string& shownName, OnFailure onFailure) {
    // Every failure comes before the exchange, so a loop kept is intact.
    const bool keep = onFailure == OnFailure::kKeepLoop && isLoaded();
    if (!keep) notify(sinks.display, kDisplayLoaded, 0.0f);
    bool ok = false;
    if (!waveFile.open(filename)) {
        fail((std::string(kOpenFailed) + filename + ".").c_str());
        loaded.store(keep, kRelaxed);
    } else if (!convert()) {
        loaded.store(keep, kRelaxed);
        fail(kNotLoadable);
    } else {
        ok = true;
        loaded.store(true, kRelaxed);
        filePath = filename;
        fileName = shownName;
        movedFrom.reset();
        // The preview only browses: its folders are not where loops live.
        if (!quiet && context.loopFolderUsed) context.loopFolderUsed(vx::sys::removeFileSpec(filename));
        // Has to come after convert, which sets the length measured here, and before
        // updateInfoText, which prints the beats and tempo found.
        detectTempo();
        if (sinks.display) {
            updateInfoText();
            notify(sinks.display, kDisplayRepeats, float(repeats()));
            notify(sinks.display, kDisplayPlaying, isPlaying() ? 1.0f : 0.0f);
        }
    }
    waveFile.close();
    // Returning here leaves pos alone, so a loop that was kept plays on from where it is.
    if (onFailure == OnFailure::kKeepLoop && !ok) return false;
    pos.store(0.0, kRelaxed);
    return isLoaded();
}

bool CSampleSlot::convert() {
    // Counts whole frames: 10 data bytes with a blockAlign of 4 give 2. A blockAlign of 0 gives no
    // frames, which convertFrames turns down.
    const std::uint64_t total = waveFile.blockAlign ? waveFile.dataSize / waveFile.blockAlign : 0;
    if (waveFile.channels != 1 && waveFile.channels != 2) return false;
    switch (waveFile.encoding()) {
    case CWaveFile::Encoding::kUnsigned8:
        return convertFrames<std::uint8_t>(total);
    case CWaveFile::Encoding::kSigned16:
        return convertFrames<std::int16_t>(total);
    case CWaveFile::Encoding::kSigned24:
        return convertFrames<CWaveFile::CSample24>(total);
    case CWaveFile::Encoding::kSigned32:
        return convertFrames<std::int32_t>(total);
    case CWaveFile::Encoding::kFloat32:
        return convertFrames<float>(total);
    default:
        return false;
    }
}

template <class Sample> bool CSampleSlot::convertFrames(std::uint64_t total) {
    const std::uint32_t fileRate = waveFile.sampleRate;
    if (fileRate == 0) return false;
    const std::uint64_t rate = std::uint64_t(engineRate());
    // Both factors are below 2^32 and 2^31: the product cannot wrap.
    const std::uint64_t newLength = total * rate / fileRate;
    // A file of 1000 frames at 22050 Hz becomes 2000 at an engine rate of 44100. A length of 0
    // also covers an empty file, for which total - 1 below would wrap.
    if (newLength == 0) return false;
    // The samples must be in the file before room is made for them.
    if (!waveFile.holdsFrames(total)) return false;
    const bool stereo = waveFile.channels == 2;
    const std::uint64_t channels = stereo ? 2 : 1;
    const std::uint64_t maxElements = std::numeric_limits<std::size_t>::max() / sizeof(float);
    // The length must fit the 32-bit loopFrames, and the element counts must stay small enough
    // that their size in bytes does not overflow size_t.
    if (newLength > frameLimit || newLength > std::numeric_limits<std::uint32_t>::max() ||
        newLength > maxElements || total * channels > maxElements) {
        fail(kOutOfMemory);
        return false;
    }
    // An allocation that fails gives null here instead of throwing, so it ends in a message, and
    // the unique_ptr frees the samples on each early return.
    std::unique_ptr<Sample[]> raw(new (std::nothrow) Sample[std::size_t(total * channels)]);
    if (!raw) {
        fail(kOutOfMemory);
        return false;
    }
    if (!readSamples(waveFile, raw.get(), total)) return false;

    const std::size_t n = std::size_t(newLength);
    std::unique_ptr<float[]> newLeft(new (std::nothrow) float[n]);
    std::unique_ptr<float[]> newRight(stereo ? new (std::nothrow) float[n] : nullptr);
    if (!newLeft || (stereo && !newRight)) {
        fail(kOutOfMemory);
        return false;
    }

    auto decode = [](Sample v) { return decodeSample(v); };
    // Frames are dropped or repeated, never interpolated.
    const double step = double(fileRate) / double(rate);
    double source = 0.0;
    float highest = 0.0f, lowest = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // The summed steps can drift by rounding; the minimum keeps the last output frames on the
        // last source frame.
        const std::uint64_t s = std::min(std::uint64_t(source), total - 1);
        const float l = decode(raw[std::size_t(s * channels)]);
        newLeft[i] = l;
        highest = std::max(highest, l);
        lowest = std::min(lowest, l);
        if (stereo) {
            const float r = decode(raw[std::size_t(s * 2 + 1)]);
            newRight[i] = r;
            highest = std::max(highest, r);
            lowest = std::min(lowest, r);
        }
        source += step;
    }
    // The lowest sample counts too, since the loudest peak may be negative. The floor prevents a
    // division by zero on silence and limits the gain to 0.99 / 0.001 = 990. Both channels share
    // one gain, which preserves the stereo balance.
    const float peak = std::max(std::max(highest, -lowest), kPeakFloor);
    const float gain = kNormalisedPeak / peak;
    for (std::size_t i = 0; i < n; ++i) newLeft[i] *= gain;
    if (stereo)
        for (std::size_t i = 0; i < n; ++i) newRight[i] *= gain;

    // From here to release the buffers, length and position change as one step: a reader that
    // paired the new length with an old, shorter buffer would run past its end. Without a
    // handshake, nothing else may be reading the slot during a load.
    if (context.handshake) context.handshake->holdAndWait();
    float* oldLeft = left;
    float* oldRight = right;
    pass.store(0, kRelaxed);
    pos.store(0.0, kRelaxed);
    loopFrames.store(std::uint32_t(newLength), kRelaxed);
    fileFrames.store(std::uint32_t(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max())),
                     kRelaxed);
    left = newLeft.release();
    // For mono, right repeats left, so the players can read both channels without asking how many
    // there are.
    right = stereo ? newRight.release() : left;
    if (oldRight != oldLeft) delete[] oldRight;
    delete[] oldLeft;
    if (context.handshake) context.handshake->release();
    return true;
}

CDialogHost* CSampleSlot::dialogHost() const {
    // The context holds a pointer to the host pointer, so a host that is set or cleared after wire
    // is noticed at the next call.
    return context.dialogHost ? *context.dialogHost : nullptr;
}

bool CSampleSlot::finishDialog(const vx::sys::FileDialogResult& r) {
    switch (r.outcome) {
    case vx::sys::FileDialogResult::kOk:
        return loadLoop(r.path, r.name);
    case vx::sys::FileDialogResult::kCancelled:
        // Cancelling changes nothing, so the answer is whether an earlier loop is still there.
        return isLoaded();
    default:
        return false;
    }
}

void CSampleSlot::chooseAndLoad(LoadDone done) {
    vx::sys::FileDialogRequest request;
    request.filters = {{"Wave Files (*.wav)", "*.wav"}};
    if (preview) {
        request.onSelectionChange = [this](const std::string& p) { preview->previewFile(p); };
        request.onClose = [this] { preview->endPreview(); };
    }
    // Browsing starts where the last loop came from, in either dialog.
    if (context.recentLoopFolders) {
        const std::vector<std::string> folders = context.recentLoopFolders();
        if (!folders.empty()) request.initialFolder = folders.front();
    }
    if (CDialogHost* host = dialogHost()) {
        // The callback may run after this function has returned, so it holds its own copy of done,
        // and the slot must still exist when the dialog answers.
        host->showFileDialog(request, [this, done](const vx::sys::FileDialogResult& r) {
            const bool loadedNow = finishDialog(r);
            if (done) done(loadedNow);
        });
        return;
    }
    const bool loadedNow = finishDialog(vx::sys::openFileDialog(request));
    if (done) done(loadedNow);
}

bool CSampleSlot::chooseAndLoad() {
    bool answered = false;
    bool result = false;
    chooseAndLoad([&answered, &result](bool loadedNow) {
        answered = true;
        result = loadedNow;
    });
    return answered ? result : isLoaded();
}

void CSampleSlot::requestLoad(LoadDone then) {
    chooseAndLoad([this, then](bool loadedNow) {
        // loadLoop blanks the display when it starts; this reports the outcome once the dialog is
        // finished, and after a cancel it repeats the current state.
        notify(sinks.display, kDisplayLoaded, loadedNow ? 1.0f : 0.0f);
        if (then) then(loadedNow);
    });
}

void CSampleSlot::detectTempo() {
    const double minutes = double(length()) / double(engineRate()) / 60.0;
    if (minutes == 0.0) return;
    std::int64_t count = 1;
    double t = 0.0;
    // Doubles the beat count until the tempo reaches windowLow. A loop of 4 seconds with a
    // windowLow of 80 tries 1, 2, 4 and 8 beats for 15, 30, 60 and 120 bpm, and stops at 8. The
    // limit on count ends the search for a very long loop or an extreme windowLow.
    do {
        t = double(count) / minutes;
        count *= 2;
    } while (t < double(windowLow) && count <= kMaxBeats);
    // The loop doubles count once more after using it, hence the half. Its largest result, 2^30,
    // still fits in 32 bits.
    beatCount.store(std::int32_t(count / 2), kRelaxed);
    detectedTempo.store(float(t), kRelaxed);
    sendRunBeats();
    setSpeed();
}

std::string CSampleSlot::formatNumber(double value, int decimals) {
    std::string out;
    if (!std::isfinite(value) || value < 0.0 || decimals < 0) return out;
    double limit = 1.0;
    for (int k = 0; k < decimals; ++k) limit *= 0.1;
    double factor = 1.0;
    int before = 0;
    // factor climbs to the first power of ten above the value, and before counts the digits ahead
    // of the point: 120.5 gives 1000 and 3, and with two decimals the text is 120.50. A value
    // below 1 leaves before at 0, so its text begins with the point, as in .50.
    if (value >= 1.0) {
        do {
            factor *= 10.0;
            ++before;
        } while (factor <= value);
    }
    // Half the limit: factors drift from exact powers of ten, and the last
    // wanted digit must never be lost to that.
    for (;;) {
        factor *= 0.1;
        if (factor < limit * 0.5) break;
        if (before == 0) out += '.';
        --before;
        int digit = int(value / factor);
        // Rounding in factor or in the remaining value can push the quotient just outside a single
        // digit. Digits are cut off, not rounded.
        digit = std::clamp(digit, 0, 9);
        out += char('0' + digit);
        value -= digit * factor;
    }
    return out;
}

void CSampleSlot::updateInfoText() {
    if (!sinks.infoText) return;
    if (!isLoaded()) {
        sinks.infoText(std::string());
        return;
    }
    std::string text = "Playing: " + fileName + ", " + formatNumber(beats(), 0) + " beats at " +
                       formatNumber(loopTempo(), 2) + " bpm.";
    if (movedFrom) text += " Found elsewhere: " + vx::sys::removeFileSpec(filePath);
    sinks.infoText(text);
}

void CSampleSlot::resetSlot() {
    tempo.store(kDefaultTempo, kRelaxed);
    setSpeed();
    notify(sinks.tempoSink, 1, kDefaultTempo);
    notify(sinks.display, kDisplayPlaying, 0.0f);
    // Goes through input so that the displays and the beats sink follow a changed count; if it is
    // already 1, nothing is sent and the position stays.
    input(kRepeats, 1.0f);
    playing.store(false, kRelaxed);
    loaded.store(false, kRelaxed);
}

// ---- position ----

double CSampleSlot::fractionAt(double p, std::int32_t counter) const {
    const double len = double(length());
    const double rep = double(std::max(repeats(), 1));
    // With 1000 frames, 4 repeats, p = 250 and counter = 2, forward play gives 0.0625 + 0.5 =
    // 0.5625 and reverse gives 0.1875 + 0.5 = 0.6875. Callers must rule out a length of 0 first.
    double f = isReverse() ? (1.0 - p / len) / rep : p / (len * rep);
    f += double(counter) / rep;
    return f;
}

float CSampleSlot::positionFraction() const {
    if (!isLoaded() || length() == 0) return 0.0f;
    return float(std::clamp(fractionAt(position(), repeatCounter()), 0.0, 1.0));
}

float CSampleSlot::audiblePositionFraction() const {
    if (!isLoaded() || length() == 0) return 0.0f;
    const double len = double(length());
    const std::int64_t rep = std::max(repeats(), 1);
    const double latency = context.values ? double(context.values->outputLatency.load(kRelaxed)) : 0.0;
    // What is heard now was read latency frames ago.
    double p = isReverse() ? position() + latency : position() - latency;
    // Take 1000 frames, 4 repeats, position 100 in pass 0 and a latency of 300, playing forward: p
    // is -200, wraps is -1 and p becomes 800. The counter goes from -1 to 3, and the result is 0.2
    // + 0.75 = 0.95.
    const double wraps = std::floor(p / len);
    p -= wraps * len;
    if (p < 0.0 || p >= len) p = 0.0;
    // Crossing a pass boundary backwards in time is the previous pass.
    std::int64_t step = std::int64_t(std::fmod(wraps, double(rep)));
    // In reverse the latency is added, so a positive wrap means the earlier pass.
    if (isReverse()) step = -step;
    std::int64_t counter = (std::int64_t(repeatCounter()) + step) % rep;
    if (counter < 0) counter += rep;
    // The upper limit stays below 1, so the result does not read as a finished run.
    return float(std::clamp(fractionAt(p, std::int32_t(counter)), 0.0, 0.999));
}

void CSampleSlot::setPositionFraction(double v) {
    if (!isLoaded()) return;
    const std::uint32_t len = length();
    if (len == 0) return;
    // Outside 0..1 every result below is the start; NaN is too.
    if (!(v >= 0.0)) v = 0.0;
    if (v > 1.0) v = 1.0;
    const std::int64_t rep = std::max(repeats(), 1);
    const std::int64_t total = std::int64_t(double(len) * double(rep) * v);
    std::int64_t counter = std::int64_t(double(rep) * v);
    // At v = 1 the counter equals the repeat count and turns to 0; p is then out of range and also
    // becomes 0.
    if (counter < 0 || counter >= rep) counter = 0;
    // With 1000 frames, 4 repeats and v = 0.6, total is 2400 and the counter is 2. Forward play
    // starts at 2400 - 2000 = 400, reverse at 3000 - 2400 = 600, and fractionAt turns either one
    // back into 0.6.
    double p = isReverse() ? double((counter + 1) * len - total) : double(total - counter * len);
    if (p < 0.0 || p >= double(len)) p = 0.0;
    pass.store(std::int32_t(counter), kRelaxed);
    pos.store(p, kRelaxed);
}

void CSampleSlot::readFrame(float& l, float& r) {
    const std::uint32_t len = length();
    if (!isLoaded() || len == 0 || left == nullptr) {
        l = r = 0.0f;
        return;
    }
    double p = pos.load(kRelaxed);
    // A position outside the loop reads frame 0, so the index stays inside the buffers.
    std::uint32_t i = p >= 0.0 && p < double(len) ? std::uint32_t(p) : 0;
    l = left[i];
    r = right[i];
    const double s = double(speedRatio());
    std::int32_t counter = repeatCounter();
    if (!isReverse()) {
        p += s;
        // The negated test also catches NaN, which a plain p >= len would let through. Any
        // overshoot is dropped, so each new forward pass begins exactly at frame 0.
        if (!(p < double(len))) {
            p = 0.0;
            if (++counter >= repeats()) counter = 0;
        }
    } else {
        p -= s;
        if (!(p >= 0.0)) {
            // A new reverse pass begins at the last frame, whatever the undershoot was.
            p = double(len) - 1.0;
            if (++counter >= repeats()) counter = 0;
        }
    }
    pos.store(p, kRelaxed);
    pass.store(counter, kRelaxed);
}

// Adds n frames to an interleaved stereo buffer, which must hold 2 * n floats. It steps exactly as
// readFrame does, so a change to the wrapping or counting in one belongs in the other as well.
void CSampleSlot::mixFrames(float* mix, float gain, std::int32_t n) {
    const std::uint32_t len = length();
    if (!isLoaded() || len == 0 || left == nullptr) {
        // readFrame gives silence: 0 x gain, added.
        for (std::int32_t i = 0; i < 2 * n; ++i) mix[i] += 0.0f * gain;
        return;
    }
    // The position and pass stay in registers for the run.
    double p = pos.load(kRelaxed);
    // Speed, direction and repeat count are read once, so a change made during the run takes
    // effect at the next call.
    const double s = double(speedRatio());
    const bool backwards = isReverse();
    const std::int32_t laps = repeats();
    std::int32_t counter = repeatCounter();
    const double end = double(len);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::uint32_t i = p >= 0.0 && p < end ? std::uint32_t(p) : 0;
        mix[2 * k] += left[i] * gain;
        mix[2 * k + 1] += right[i] * gain;
        if (!backwards) {
            p += s;
            if (!(p < end)) {
                p = 0.0;
                if (++counter >= laps) counter = 0;
            }
        } else {
            p -= s;
            if (!(p >= 0.0)) {
                p = end - 1.0;
                if (++counter >= laps) counter = 0;
            }
        }
    }
    pos.store(p, kRelaxed);
    pass.store(counter, kRelaxed);
}

double CSampleSlot::runLength() const {
    const double s = double(speedRatio());
    // Zero, negative and NaN speeds give 0 here instead of an endless or meaningless length.
    // Otherwise, 4 repeats of 1000 frames at speed 1.25 last 3200 output frames.
    if (!(s > 0.0)) return 0.0;
    return std::trunc(double(std::int64_t(repeats()) * std::int64_t(length())) / s);
}

// ---- inputs ----

void CSampleSlot::setRepeats(std::int32_t r) {
    if (r < 1) r = 1;
    // Setting the same count again must not restart the loop, so this returns before the position
    // is reset.
    if (r == repeats()) return;
    repeatCount.store(r, kRelaxed);
    // The old pass could lie beyond a smaller new count.
    pass.store(0, kRelaxed);
    pos.store(0.0, kRelaxed);
    notify(sinks.display, kDisplayRepeats, float(r));
    notify(sinks.repeatsDisplay, 1, float(r));
    sendRunBeats();
}

void CSampleSlot::setTempo(float t) {
    tempo.store(std::clamp(t, kMinTempo, kMaxTempo), kRelaxed);
    setSpeed();
    notify(sinks.tempoSink, 1, playbackTempo());
}

void CSampleSlot::setSyncOffsetValue(std::int32_t v) {
    offset.store(std::clamp(v, 0, kMaxSyncOffset), kRelaxed);
    notify(sinks.offsetDisplay, 1, float(syncOffset()));
    // The parameter takes a fraction from 0 to 1, the same scale that input receives under
    // kSyncOffset.
    sinks.syncOffsetParameter.send(float(syncOffset()) / float(kMaxSyncOffset));
}

float CSampleSlot::input(int n, float v) {
    switch (n) {
    case kPlayStop:
        if (v == 1.0f) {
            if (!isPlaying()) {
                playing.store(true, kRelaxed);
                notify(sinks.display, kDisplayPlaying, 1.0f);
            }
        } else if (v == 0.0f) {
            if (isPlaying()) {
                playing.store(false, kRelaxed);
                notify(sinks.display, kDisplayPlaying, 0.0f);
            } else {
                // The first stop keeps the position; a second one, sent while already stopped,
                // rewinds to frame 0.
                pos.store(0.0, kRelaxed);
            }
        }
        break;
    case kReverse:
        reverse.store(v != 0.0f, kRelaxed);
        notify(sinks.display, kDisplayReverse, v);
        break;
    case kRepeats:
        // Zero steps to the next count and -1 to the previous one. A positive value is the count
        // itself, with fractions below 1 raised to 1; other negative values do nothing.
        if (v == 0.0f)
            setRepeats(nextRepeats(repeats()));
        else if (v == -1.0f)
            setRepeats(previousRepeats(repeats()));
        else if (v > 0.0f)
            setRepeats(std::max(truncToInt(v), 1));
        break;
    case kTempoUp:
    case kTempoDown:
        if (!syncingToHost()) setTempo(playbackTempo() + (n == kTempoUp ? 0.1f : -0.1f));
        break;
    case kLoad:
        requestLoad(nullptr);
        break;
    case kOriginal:
        if (!syncingToHost()) {
            // Does not go through setTempo and its limits, so the speed is exactly 1 even for a
            // loop tempo outside the allowed range.
            tempo.store(loopTempo(), kRelaxed);
            speed.store(1.0f, kRelaxed);
            notify(sinks.tempoSink, 1, playbackTempo());
        }
        break;
    case kSetPosition:
        setPositionFraction(v);
        break;
    case kSetTempo:
        // std::clamp would pass NaN on, so it has to be stopped before setTempo.
        if (std::isfinite(v) && v != playbackTempo()) setTempo(v);
        break;
    case kRefresh:
        notify(sinks.display, kDisplayRepeats, float(repeats()));
        sendRunBeats();
        notify(sinks.repeatsDisplay, 1, float(repeats()));
        notify(sinks.offsetDisplay, 1, float(syncOffset()));
        break;
    case kSyncOffset:
        // Zero and above is a fraction of kMaxSyncOffset; -2 steps down by one, and other negative
        // values step up by one.
        if (v >= 0.0f)
            setSyncOffsetValue(truncToInt(double(v) * kMaxSyncOffset));
        else if (v == -2.0f)
            setSyncOffsetValue(syncOffset() - 1);
        else if (v < 0.0f)
            setSyncOffsetValue(syncOffset() + 1);
        break;
    case kTempoWindow:
        // A value of 1 moves up through 40-80, 80-160 and 160-320, anything else moves down. At
        // either end, or with some other pair from a record, the window stays. Moving up from
        // 80-160 turns 8 beats at 120 bpm into 16 at 240.
        if (v == 1.0f) {
            if (windowLow == 40 && windowHigh == 80) {
                windowLow = 80;
                windowHigh = 160;
            } else if (windowLow == 80 && windowHigh == 160) {
                windowLow = 160;
                windowHigh = 320;
            }
        } else {
            if (windowLow == 160 && windowHigh == 320) {
                windowLow = 80;
                windowHigh = 160;
            } else if (windowLow == 80 && windowHigh == 160) {
                windowLow = 40;
                windowHigh = 80;
            }
        }
        detectTempo();
        setSpeed();
        notify(sinks.tempoSink, 1, playbackTempo());
        updateInfoText();
        break;
    default:
        break;
    }
    return 0.0f;
}

// ---- stored item ----

void CSampleSlot::apply(CSnapshot* s) {
    const CSlotSnapshot* own = &snapshot.adopt(s);
    repeatCount.store(std::max(own->repeats, 1), kRelaxed);
    offset.store(std::clamp(own->syncOffset, 0, kMaxSyncOffset), kRelaxed);
    notify(sinks.display, kDisplayRepeats, float(repeats()));
    sendRunBeats();
    notify(sinks.repeatsDisplay, 1, float(repeats()));
    notify(sinks.offsetDisplay, 1, float(syncOffset()));
    pass.store(0, kRelaxed);
    pos.store(0.0, kRelaxed);
}

CSnapshot* CSampleSlot::clone(const CSnapshot* s) {
    // Anything but a slot's snapshot copies as the defaults.
    CSlotSnapshot* copy = snapshot.cloneOf(s);
    return copy ? copy : new CSlotSnapshot;
}

CSnapshot* CSampleSlot::capture() {
    // A snapshot is filled with the repeat count and sync offset only; tempo, window and file
    // travel in the record.
    CSlotSnapshot* own = &snapshot.current();
    own->repeats = repeats();
    own->syncOffset = syncOffset();
    return own;
}

void CSampleSlot::release(CSnapshot* s) {
    snapshot.release(s);
}

std::string CSampleSlot::pluginFolder() const {
    const std::string from = pluginFile.empty() ? vx::sys::modulePath() : pluginFile;
    return from.empty() ? std::string() : vx::sys::removeFileSpec(from);
}

std::optional<std::string> CSampleSlot::findMovedLoop(const std::string& missing,
                                                      const std::string& name) const {
    // Where this machine keeps loops, newest first, then beside the plug-in.
    std::vector<std::string> folders;
    if (context.recentLoopFolders) folders = context.recentLoopFolders();
    if (const std::string beside = pluginFolder(); !beside.empty()) folders.push_back(beside);
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::string candidate = vx::sys::combinePath(folder, name);
        // This path has already failed to open, so trying it again would gain nothing.
        if (candidate == missing) continue;
        if (std::FILE* f = vx::sys::openFile(candidate, "rb")) {
            std::fclose(f);
            return candidate;
        }
    }
    return std::nullopt;
}

std::string CSampleSlot::recordPath(std::uint8_t& kind) const {
    // kind tells readRecord how to take the text: 0 is relative to the plug-in file, 1 is a full
    // path or the path map's own text.
    kind = 1;
    if (filePath.empty()) return {};
    const std::string from = pluginFile.empty() ? vx::sys::modulePath() : pluginFile;
    if (!from.empty()) {
        const auto relative = vx::sys::relativePath(from, filePath);
        // Strictly less, because putField needs a byte for the terminator and would otherwise
        // shorten the path.
        if (relative && relative->size() < kPathBytes) {
            kind = 0;
            return *relative;
        }
    }
    // A path cut to fit could name another file: store none instead.
    if (filePath.size() < kPathBytes) return filePath;
    return {};
}

const CLoopPathMap* CSampleSlot::pathMap() const {
    return context.pathMap ? *context.pathMap : nullptr;
}

void CSampleSlot::writeRecord(CRecordWriter& out) {
    writeRecordWith(repeats(), syncOffset(), out);
}

void CSampleSlot::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    const CSlotSnapshot fresh;
    const CSlotSnapshot* own = snapshot.as(s);
    const CSlotSnapshot& snap = own ? *own : fresh;
    // Only these two values come from the snapshot; writeRecordWith takes the tempo, window and
    // file from the live slot.
    writeRecordWith(std::max(snap.repeats, 1), std::clamp(snap.syncOffset, 0, kMaxSyncOffset), out);
}

void CSampleSlot::writeRecordWith(std::int32_t repeatValue, std::int32_t offsetValue, CRecordWriter& out) {
    // The order and width of these fields must match readRecord exactly, since nothing in the
    // record labels them.
    out.f32(playbackTempo());
    out.i32(repeatValue);
    out.i32(offsetValue);
    out.i32(windowLow);
    out.i32(windowHigh);
    std::uint8_t kind = 1;
    std::string stored;
    if (const CLoopPathMap* map = pathMap()) {
        // The format's text is kept whole or not at all, as a full path is.
        if (!filePath.empty()) stored = map->saving(filePath);
        if (stored.size() >= kPathBytes) stored.clear();
    } else {
        stored = recordPath(kind);
    }
    out.u8(kind);
    putField(out, stored, kPathBytes);
    putField(out, fileName, kPathBytes);
}

void CSampleSlot::readRecord(CRecordReader& in) {
    const float t = in.f32();
    const std::int32_t r = in.i32();
    const std::int32_t o = in.i32();
    const std::int32_t low = in.i32();
    const std::int32_t high = in.i32();
    const std::uint8_t kind = in.u8();
    char stored[kPathBytes];
    char ignored[kPathBytes];
    in.bytes(stored, sizeof stored);
    // The stored name is read only to move past it; the shown name is taken from the path.
    in.bytes(ignored, sizeof ignored);
    // Checked before the first store, so a record that is too short leaves the slot as it was.
    if (in.failed()) return;

    tempo.store(std::isfinite(t) ? std::clamp(t, kMinTempo, kMaxTempo) : kDefaultTempo, kRelaxed);
    repeatCount.store(std::max(r, 1), kRelaxed);
    offset.store(std::clamp(o, 0, kMaxSyncOffset), kRelaxed);
    // The window must be in place before loadLoop runs, because detectTempo picks the beat count
    // from it.
    windowLow = low;
    windowHigh = high;

    std::string full = takeField(stored, sizeof stored);
    const CLoopPathMap* map = pathMap();
    // With a path map, text of kind 1 is the map's to resolve; a record of kind 0 still goes
    // through the relative branch below.
    if (map && kind == 1 && !full.empty()) {
        full = map->restoring(full);
    } else if (kind == 0 && !full.empty()) {
        const std::string from = pluginFile.empty() ? vx::sys::modulePath() : pluginFile;
        full = vx::sys::combinePath(vx::sys::removeFileSpec(from), full);
    }
    const std::string shown = vx::sys::fileNamePart(full);
    if (shown.empty()) {
        // The state had no loop here: a loop left from an earlier project
        // would sound in this one and be saved into it.
        forget();
        return;
    }
    // A file that is gone may have moved with the project: a file of the same
    // name in a known loop folder stands in, and the next state names it.
    std::optional<std::string> moved;
    if (std::FILE* f = vx::sys::openFile(full, "rb"))
        std::fclose(f);
    else
        moved = findMovedLoop(full, shown);
    if (loadLoop(moved ? *moved : full, shown)) {
        // Set only after loadLoop, which clears it on success.
        if (moved) movedFrom = full;
        pass.store(0, kRelaxed);
        pos.store(0.0, kRelaxed);
        // The counts above were stored directly, without setRepeats or setTempo, so the sinks are
        // told here.
        notify(sinks.repeatsDisplay, 1, float(repeats()));
        sendRunBeats();
        notify(sinks.offsetDisplay, 1, float(syncOffset()));
        setSpeed();
        notify(sinks.tempoSink, 1, playbackTempo());
        // The display forgot its picture when the load began; it draws the new loop.
        notify(sinks.display, kDisplayLoaded, 1.0f);
        // loadLoop wrote its text before movedFrom was set, so it is built again to include the
        // folder where the file was found.
        if (moved && sinks.display) updateInfoText();
    }
}
