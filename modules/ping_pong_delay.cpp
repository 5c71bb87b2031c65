/*
 * Feeds the sum of both inputs into one delay line and that line's output into a second, so echoes
 * alternate between right and left. Tempo, time and sync inputs work out a length in samples, and
 * resize publishes it through pendingLength. The audio side takes it at the start of a run,
 * clearing the part of the lines it will use. Both lines share one length and wrap together, and
 * rateChanged must not run alongside processing because it reallocates them.
 */
#include "modules/ping_pong_delay.h"

#include "modules/stereo_lanes.h"

#include <algorithm>

namespace {
// Per step of the Time knob: the synced length, and the unsynced line
// 2 x ((c - step) / divisor + base).
struct TimeStep {
    float synced;
    float divisor;
    float base;
};
constexpr TimeStep kTimes[13] = {
    {1.0f / 12.0f, 48.0f, 1.0f / 24.0f},
    {1.0f / 8.0f, 48.0f, 1.0f / 16.0f},
    {1.0f / 6.0f, 24.0f, 1.0f / 12.0f},
    {1.0f / 4.0f, 24.0f, 1.0f / 8.0f},
    {1.0f / 3.0f, 12.0f, 1.0f / 6.0f},
    {1.0f / 2.0f, 12.0f, 1.0f / 4.0f},
    {2.0f / 3.0f, 24.0f, 1.0f / 3.0f},
    {3.0f / 4.0f, 8.0f, 3.0f / 8.0f},
    {1.0f, 4.0f, 1.0f / 2.0f},
    {3.0f / 2.0f, 8.0f, 3.0f / 4.0f},
    {7.0f / 4.0f, 8.0f, 7.0f / 8.0f},
    {2.0f, 10.0f, 1.0f},
    {2.0f, 10.0f, 1.0f},
};
} // namespace

CPingPongDelay::CPingPongDelay(const CEngineValues* engineValues) : values(engineValues) {
    rateChanged();
}

// The constant is about 1/240, for four beats of 60 seconds. It lies slightly above that and the
// result is cut down, so one bar at 120 bpm and 44100 Hz gives 88199. NaN and negative results
// give 0.
std::int32_t CPingPongDelay::samplesFor(int rate, float bars, float bpm) {
    const double n = double(rate) * double(bars) / (double(bpm) * 0.004166667);
    return n > 0.0 ? std::int32_t(n) : 0;
}

void CPingPongDelay::rateChanged() {
    // The extra slot keeps index 0 valid even when the length is 0. At 44100 Hz each line holds
    // about 465,696 samples.
    lineCapacity = samplesFor(values->rate(), kLongestTime, kMinTempo) + 1;
    left.assign(std::size_t(lineCapacity), 0.0f);
    right.assign(std::size_t(lineCapacity), 0.0f);
    leftWrite = rightWrite = leftRead = rightRead = 0;
    length = 0;
    // Zeroed so that resize sees a difference and publishes the length again, even if it equals
    // the one before the rate change.
    requestedLength.store(0, std::memory_order_relaxed);
    pendingLength.store(-1, std::memory_order_relaxed);
    resize();
}

// Knob 0.45 gives b = 5.4, step 5: half a bar when synced, otherwise 2 x (0.4 / 12 + 1/4), about
// 0.567. Each unsynced step ends where the next begins, so the time has no jumps. Steps 11 and 12
// form one stretch that reaches 2.2 at full knob, the kLongestTime the lines are sized for.
float CPingPongDelay::timeFor(float v) const {
    const float b = 12.0f * clampUnitValue(v);
    const int s = int(b);
    const float c = std::min(b, 12.0f);
    const TimeStep& t = kTimes[s];
    if (sync) return t.synced;
    const float base = s >= 11 ? 11.0f : float(s);
    if (s >= 11) return 2.0f * ((c - base) * 0.1f + t.base);
    return 2.0f * ((c - base) / t.divisor + t.base);
}

float CPingPongDelay::input(int n, float v) {
    float report = v;
    switch (n) {
    case kTempo:
        tempo = std::clamp(v == v ? v : kMinTempo, kMinTempo, kMaxTempo);
        resize();
        break;
    case kFeedback:
        // Held to the knob's range: below -2.01 the divisor would reach 0.
        feedback = clampUnitValue(v);
        divisor = float(feedback) + 2.01f;
        inverseDivisor = 1.0f / float(divisor);
        break;
    case kMix:
        mix = v;
        break;
    case kTime:
        timeValue = v;
        time = timeFor(v);
        resize();
        report = float(time) * 0.5f;
        break;
    case kSync:
        sync = v < 0.0f ? !bool(sync) : v != 0.0f;
        // Runs the last knob value through kTime again, since sync decides how it is read. Links
        // therefore get the new time before the sync state.
        input(kTime, timeValue);
        report = sync ? 1.0f : 0.0f;
        break;
    default:
        return 0.0f;
    }
    send(n, report);
    return 0.0f;
}

// The lines hold at most their capacity; longer times are cut to it.
void CPingPongDelay::resize() {
    std::int32_t n = samplesFor(values->rate(), time, tempo);
    n = std::min(n, lineCapacity - 1);
    // An unchanged length is not published, so the echoes in the lines are not cleared for
    // nothing.
    if (n == requestedLength.load(std::memory_order_relaxed)) return;
    requestedLength.store(n, std::memory_order_relaxed);
    // requestedLength keeps the latest answer for readers and for the test above, while the audio
    // thread swaps pendingLength back to -1 when it takes it.
    pendingLength.store(n, std::memory_order_release);
}

void CPingPongDelay::processRun(float* lr, std::int32_t n) {
    if (pendingLength.load(std::memory_order_relaxed) >= 0) applyLength();
    float* const a = left.data();
    float* const b = right.data();
    const float m = mix;
    const float fb = feedback;
    const float inv = inverseDivisor;
    const std::int32_t len = length;
    std::int32_t lw = leftWrite, rw = rightWrite, lrd = leftRead, rrd = rightRead;
    const lanes::V mixV = lanes::splat(m);
    const lanes::V dryV = lanes::splat(1.0f - m);
    const lanes::V fbV = lanes::splat(fb);
    const lanes::V invV = lanes::splat(inv);
    for (std::int32_t i = 0; i < n;) {
        // Four steps at once while no read position wraps: each reads the
        // slot after the one it writes, so all four read what was there
        // before them.
        if (lrd == rrd && lrd + 4 < len && i + 4 <= n) {
            using namespace lanes;
            // The reads cover slots lrd + 1 to lrd + 4 and the writes lrd to lrd + 3. They
            // overlap, so both lines must be loaded before either is stored.
            float* const io = lr + 2 * i;
            const V p0 = _mm_loadu_ps(io);
            const V p1 = _mm_loadu_ps(io + 4);
            const V l = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0));
            const V r = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1));
            const V fromA = _mm_loadu_ps(a + lrd + 1);
            const V fromB = _mm_loadu_ps(b + lrd + 1);
            _mm_storeu_ps(a + lrd, mul(add(add(mul(fbV, fromB), l), r), invV));
            _mm_storeu_ps(b + lrd, fromA);
            const V outR = add(mul(dryV, r), mul(mixV, fromA));
            const V outL = add(mul(dryV, l), mul(mixV, fromB));
            _mm_storeu_ps(io, _mm_unpacklo_ps(outL, outR));
            _mm_storeu_ps(io + 4, _mm_unpackhi_ps(outL, outR));
            // Leaves the write positions on the last slot written, as four single steps would.
            lw = rw = lrd + 3;
            lrd += 4;
            rrd = lrd;
            i += 4;
            continue;
        }
        float& l = lr[2 * i];
        float& r = lr[2 * i + 1];
        rw = rrd;
        ++rrd;
        lw = lrd;
        ++lrd;
        // The read slot is one ahead of the write slot, so a sample comes back after len - 1
        // steps: first on the right, then on the left after as many again.
        if (lrd >= len) {
            lrd = 0;
            rrd = 0;
        }
        // Takes both dry samples before r and l are overwritten below. At full feedback the gain
        // round both lines is 1 / 3.01, so echoes fade.
        a[lw] = (fb * b[rrd] + l + r) * inv;
        b[rw] = a[lrd];
        r = (1.0f - m) * r + m * a[lrd];
        l = (1.0f - m) * l + m * b[rrd];
        ++i;
    }
    leftWrite = lw;
    rightWrite = rw;
    leftRead = lrd;
    rightRead = rrd;
}

void CPingPongDelay::applyLength() {
    const std::int32_t n = pendingLength.exchange(-1, std::memory_order_acquire);
    if (n < 0 || n == length) return;
    // Old samples would otherwise replay at the new length. Read positions stay put: one beyond a
    // shorter length makes a last write there, still within capacity, and then wraps to 0.
    std::fill(left.begin(), left.begin() + n, 0.0f);
    std::fill(right.begin(), right.begin() + n, 0.0f);
    length = n;
}
