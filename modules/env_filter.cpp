/*
 * Lets the loudness of a signal steer a filter's cutoff. The feed methods keep a running sum of
 * absolute sample values over a ring, and controlUpdate turns the resulting level into a cutoff
 * through one of four profiles. Knob changes arrive through input; a new window length is only
 * parked there, and the feeding or updating side applies it before it touches the ring. Snapshots
 * and records carry just the filter type and the profile.
 */
#include "modules/env_filter.h"

#include "modules/selector.h"

#include <algorithm>

CEnvFilter::CEnvFilter(const CEngineValues* engineValues)
    : CSvFilter(1.0f, 0.575f, kLowPass), values(engineValues) {}

float CEnvFilter::input(int n, float v) {
    float report = v;
    switch (n) {
    case kGrain:
        // Gives 100 to 7998 samples, 0.5 for example 100 + 3949 = 4049. The ring, its end and the
        // sum must change together, so the length waits for applyGrain; a later request replaces
        // one not yet taken.
        pendingWindow.store(100 + std::int32_t(7898.0f * clampUnitValue(v)), std::memory_order_release);
        break;
    case kResonance:
        q = damping(v);
        // The wet gain depends on both mix and damping, so either knob recomputes it.
        wetPart = wetGain(mix, q);
        break;
    case kFilterType:
        type = selectorIndex(v, type, 3);
        // Listeners get the chosen step's value, not the raw one: the three types report 0, 0.5
        // and 1.
        report = float(std::int32_t(type)) * 0.5f;
        break;
    case kRange:
        range = 6.0f * v;
        break;
    case kOffset:
        offset = 0.5f * v;
        break;
    case kProfile:
        profileIndex = selectorIndex(v, profileIndex, 4);
        report = float(std::int32_t(profileIndex)) * 0.33333334f;
        break;
    case kSustain:
        sustain = v;
        break;
    case kHold:
        // Counted in controlUpdate calls, not samples: 0 to 50 of them.
        holdLength = std::int32_t(50.0f * clampUnitValue(v));
        break;
    case kMix:
        mix = v;
        dryPart = 1.0f - v;
        wetPart = wetGain(v, q);
        break;
    default:
        return 0.0f;
    }
    send(n, report);
    return 0.0f;
}

void CEnvFilter::applyGrain() {
    // Taking the request leaves -1, the mark for nothing pending, so each one is applied once.
    const std::int32_t n = pendingWindow.exchange(-1, std::memory_order_acquire);
    if (n < 1) return;
    window = n;
    ringEnd = n - 1;
    // The slots in use must add up to sum, since feeding subtracts each one as it is overwritten.
    // With sum 50 and n 200 every slot becomes 0.25.
    const float spread = sum / float(n);
    std::fill(ring.begin(), ring.begin() + n, spread);
    writePosition = 0;
}

void CEnvFilter::feed(float x) {
    if (pendingWindow.load(std::memory_order_relaxed) >= 0) applyGrain();
    const float m = x < 0.0f ? -x : x;
    // The write position is also the oldest sample, which leaves the sum as the new one enters.
    float& slot = ring[std::size_t(writePosition)];
    sum = sum - slot;
    slot = m;
    sum = sum + m;
    writePosition = writePosition == ringEnd ? 0 : writePosition + 1;
}

void CEnvFilter::feedPair(CEnvFilter& left, CEnvFilter& right, const float* lr, std::int32_t n) {
    // Pending windows go in before the locals below copy sums, positions and ring ends, which
    // would otherwise be stale.
    for (CEnvFilter* e : {&left, &right})
        if (e->pendingWindow.load(std::memory_order_relaxed) >= 0) e->applyGrain();
    // The running sums stay in registers: through the members they would
    // make a store and a load on every sample's critical path.
    float sl = left.sum, sr = right.sum;
    std::int32_t wl = left.writePosition, wr = right.writePosition;
    const std::int32_t endL = left.ringEnd, endR = right.ringEnd;
    float* const rl = left.ring.data();
    float* const rr = right.ring.data();
    for (std::int32_t i = 0; i < n; ++i) {
        // lr is interleaved, so n frames take 2n floats.
        const float vl = lr[2 * i], vr = lr[2 * i + 1];
        const float ml = vl < 0.0f ? -vl : vl;
        const float mr = vr < 0.0f ? -vr : vr;
        sl = sl - rl[wl];
        sr = sr - rr[wr];
        rl[wl] = ml;
        rr[wr] = mr;
        sl = sl + ml;
        sr = sr + mr;
        wl = wl == endL ? 0 : wl + 1;
        wr = wr == endR ? 0 : wr + 1;
    }
    left.sum = sl;
    right.sum = sr;
    left.writePosition = wl;
    right.writePosition = wr;
}

void CEnvFilter::controlUpdate() {
    if (pendingWindow.load(std::memory_order_relaxed) >= 0) applyGrain();
    const float e = level();
    const float o = offset;
    const float r = range;
    const float s = sustain;
    float c;
    switch (std::int32_t(profileIndex)) {
    case kProfileA:
        // The cutoff share rises with the level: offset 0.1, range 2 and level 0.2 give 0.5
        // squared, 0.25, which is 1500.75 Hz below.
        c = std::min((o + r * e) * (o + r * e), 1.0f);
        break;
    case kProfileB: {
        // Squaring drops the sign, so the distance between level and offset counts, whichever is
        // larger. The 0.01 floor keeps the cutoff at about 61 Hz or more.
        const float t = (o - e) * r;
        c = std::clamp(t * t, 0.01f, 1.0f);
        break;
    }
    case kProfileC:
        // A rise starts the hold at the sustain cutoff. While it runs, a louder level can still
        // push the cutoff above sustain; afterwards the cutoff follows the level until the next
        // rise.
        if (holdCounter > 0) {
            const float t = std::max(o + r * e, s);
            c = std::min(t * t, 1.0f);
            --holdCounter;
        } else if (e > previousLevel) {
            c = std::min(s * s, 1.0f);
            holdCounter = holdLength;
        } else {
            c = std::min((o + r * e) * (o + r * e), 1.0f);
        }
        previousLevel = e;
        break;
    case kProfileD:
        // Here the cutoff stays at sustain for the whole hold, and a further rise does not restart
        // the count.
        if (holdCounter > 0) {
            c = std::min(s * s, 1.0f);
            --holdCounter;
        } else if (e > previousLevel) {
            c = std::min(s * s, 1.0f);
            holdCounter = holdLength;
        } else {
            const float t = o + r * (1.0f - r - e);
            c = std::clamp(t * t, 0.01f, 1.0f);
        }
        // Updated during a hold too, so a rise is measured against the previous update, not
        // against the hold's start.
        previousLevel = e;
        break;
    default:
        // A profile from a damaged record leaves the cutoff where it is.
        return;
    }
    // c lies in 0..1, which puts the cutoff between 1 and 6000 Hz.
    const float fc = 5999.0f * c + 1.0f;
    cutoffHz = fc;
    f = stableCoefficient(fc, values->rate(), q);
}

void CEnvFilter::reportSelectors() {
    send(kFilterType, float(std::int32_t(type)) * 0.5f);
    send(kProfile, float(std::int32_t(profileIndex)) * 0.33333334f);
}

void CEnvFilter::apply(CSnapshot* s) {
    const CEnvFilterSnapshot& snap = snapshot.adopt(s);
    type = snap.type;
    profileIndex = snap.profile;
    // The fields were set without going through input, so the linked controls have to be told
    // here.
    reportSelectors();
}

CSnapshot* CEnvFilter::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CEnvFilter::capture() {
    CEnvFilterSnapshot& snap = snapshot.current();
    snap.type = type;
    snap.profile = profileIndex;
    return &snap;
}

void CEnvFilter::release(CSnapshot* s) {
    snapshot.release(s);
}

void CEnvFilter::writeRecord(CRecordWriter& out) {
    out.i32(type);
    out.i32(profileIndex);
}

void CEnvFilter::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    // A snapshot that as does not recognise is written with default values, which keeps the record
    // at its two integers.
    const CEnvFilterSnapshot fresh;
    const CEnvFilterSnapshot* own = snapshot.as(s);
    const CEnvFilterSnapshot& snap = own ? *own : fresh;
    out.i32(snap.type);
    out.i32(snap.profile);
}

void CEnvFilter::readRecord(CRecordReader& in) {
    type = in.i32();
    profileIndex = in.i32();
    reportSelectors();
}
