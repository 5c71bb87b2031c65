/*
 * Sweeps a stereo filter's cutoff with a table oscillator or held random values, timed in bars.
 * Inputs store settings and raise retimePending when speed, tempo or shape changes; the audio side
 * then calls retime before it next moves the phase or updates the cutoff. Between control ticks
 * the phase advances per sample, and controlUpdate turns it into a table value, a cutoff and the
 * coefficient f. Snapshots and records hold only the three selectors and are put back through
 * input, so links hear of them too.
 */
#include "modules/lfo_filter.h"

#include "modules/selector.h"
#include "modules/sv_filter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
using Table = std::array<float, CLfoFilter::kTableSize>;

struct Tables {
    Table sine, square, sawtooth, triangle;
    Tables() {
        for (int k = 0; k < CLfoFilter::kTableSize; ++k) {
            const auto i = std::size_t(k);
            // The factor is 2 pi / 10000, one full cycle per table, shifted and halved to run from
            // 0 to 1 like the other shapes.
            sine[i] = float((std::sin(double(k) * 0.0006283185308) + 1.0) * 0.5);
            square[i] = k < 5000 ? 1.0f : 0.0f;
            sawtooth[i] = float(double(k) * 0.0001);
            triangle[i] = k <= 5000 ? float(double(k) * 0.0002) : float(double(10000 - k) * 0.0002);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Picks a speed in cycles per bar from tenths of the knob: 0.35 gives t = 3.5, entry 3, speed 4.
// From 0.9 up the result is 32, and the negated test sends negative values and NaN there as well,
// before they could index the array.
float speedFor(float v) {
    static constexpr float kSpeeds[9] = {0.5f, 1.0f, 2.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f, 24.0f};
    const float t = 10.0f * v;
    if (!(t >= 0.0f) || t >= 9.0f) return 32.0f;
    return kSpeeds[int(t)];
}
} // namespace

const float* CLfoFilter::table(int oscillatorValue) {
    const Tables& t = tables();
    switch (oscillatorValue) {
    case kSquare:
        return t.square.data();
    case kSawtooth:
        return t.sawtooth.data();
    case kTriangle:
        return t.triangle.data();
    default:
        return t.sine.data();
    }
}

CLfoFilter::CLfoFilter(const CEngineValues* engineValues, CRandom* generator)
    : CStereoSvFilter(0.0f, 0.5f), values(engineValues), random(generator) {
    // Builds the tables now, so the audio thread does not have to on its first control tick.
    tables();
}

float CLfoFilter::input(int n, float v) {
    float report = v;
    switch (n) {
    case kSpeed:
        speed = speedFor(v);
        retimePending.store(true, std::memory_order_release);
        report = speed / 32.0f;
        break;
    case kRange:
        range = 5000.0f * v;
        break;
    case kOffset:
        offset = 800.0f * v;
        break;
    case kMix:
        mix = v;
        dry = 1.0f - v;
        // The wet gain depends on both mix and damping, so kMix and kResonance each work it out
        // again.
        wet = CSvFilter::wetGain(v, q);
        break;
    case kOscillator: {
        const std::int32_t o = selectorIndex(v, osc, 5);
        osc = o;
        // The random shape has no table, so tableIndex keeps the last drawn one.
        if (o != kRandom) tableIndex = o;
        retimePending.store(true, std::memory_order_release);
        report = float(o) * 0.25f;
        break;
    }
    case kResonance:
        q = CSvFilter::damping(v);
        wet = CSvFilter::wetGain(mix, q);
        break;
    case kLoopPosition:
        alignToLoop(v);
        break;
    case kSync:
        // A negative value toggles; otherwise zero is off and anything else is on.
        sync = v < 0.0f ? !bool(sync) : v != 0.0f;
        report = sync ? 1.0f : 0.0f;
        break;
    case kTempo:
        // NaN becomes 50. The lower bound also keeps the increment above zero, which retime
        // divides by.
        tempo = std::clamp(v == v ? v : 50.0f, 50.0f, 300.0f);
        retimePending.store(true, std::memory_order_release);
        break;
    case kFilterType:
        type = selectorIndex(v, type, 3);
        report = float(std::int32_t(type)) * 0.5f;
        break;
    default:
        return 0.0f;
    }
    send(n, report);
    return 0.0f;
}

// Keeps the oscillator at the same point in time across a change of rate.
void CLfoFilter::retime() {
    // Cleared before the settings are read, so a request that arrives during the work stays
    // pending for another pass.
    retimePending.store(false, std::memory_order_relaxed);
    const double elapsed = (double(cycleBase) + double(phase)) / double(increment);
    // The constant is 1/240: four beats of 60 seconds over the tempo. At 44100 Hz and 120 bpm a
    // bar is about 88200 samples, so speed 1 gives an increment near 0.113.
    const double samplesPerBar = double(values->rate()) / double(float(tempo) * 0.004166667f);
    increment = float(double(float(speed)) * 10000.0 / samplesPerBar);
    // The same elapsed samples at the new rate: if the increment doubles, a total of 7500 becomes
    // 15000, split into cycleBase 10000 and phase 5000.
    const double total = double(increment) * elapsed;
    cycleBase = std::int64_t(total) / kTableSize * kTableSize;
    phase = float(total - double(cycleBase));
    // Narrowing to float can round the remainder up to the table size, one past the last entry.
    if (phase >= float(kTableSize)) phase = 0.0f;
}

void CLfoFilter::alignToLoop(float p) {
    // A position that falls means the loop has started again. lastPosition begins at 2, so a first
    // position below that counts as a restart.
    if (p < lastPosition) {
        cycleBase = 0;
        ++loopCounter;
        // Slow cycles span several loops: after a reset, speed 0.5 resets the phase at the third
        // restart, speed 1 at the second, and speed 2 or more at the next one.
        if (1.0f / float(speed) < float(loopCounter)) {
            loopCounter = 0;
            phase = 0.0f;
        }
    }
    lastPosition = p;
}

void CLfoFilter::controlUpdate() {
    if (retimePending.load(std::memory_order_relaxed)) retime();
    float w;
    if (osc == kRandom) {
        // The phase falls when a cycle wraps, so a new random value is drawn then and held until
        // the next wrap.
        if (phase < lastPhase) held = float(random->next()) / float(CRandom::kMax);
        lastPhase = phase;
        w = held;
    } else {
        if (!sync) {
            // Without sync the read point slides 9 entries further each tick, while phase itself
            // stays on tempo; turning sync on brings the offset back to 0.
            drift += 9;
            if (drift > kTableSize) drift -= kTableSize;
        } else {
            drift = 0;
        }
        int index = int(float(drift) + phase);
        if (index >= kTableSize) index -= kTableSize;
        // The float sum can round up to 20000, which leaves 10000 after the subtraction.
        index = std::clamp(index, 0, kTableSize - 1);
        w = table(tableIndex)[index];
    }
    float fc = offset + range * w;
    // Written as a negated test so that NaN also ends at 5 Hz.
    if (!(fc >= 5.0f)) fc = 5.0f;
    cutoffHz = fc;
    f = CSvFilter::stableCoefficient(fc, values->rate(), q);
}

void CLfoFilter::applySelectors(std::int32_t oscillatorValue, bool syncValue, std::int32_t typeValue) {
    input(kOscillator, float(oscillatorValue) * 0.25f);
    input(kSync, syncValue ? 1.0f : 0.0f);
    input(kFilterType, float(typeValue) * 0.5f);
}

void CLfoFilter::apply(CSnapshot* s) {
    const CLfoFilterSnapshot* snap = &snapshot.adopt(s);
    applySelectors(snap->oscillator, snap->sync, snap->type);
}

CSnapshot* CLfoFilter::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CLfoFilter::capture() {
    CLfoFilterSnapshot* current = &snapshot.current();
    current->sync = sync;
    current->oscillator = osc;
    current->type = type;
    return current;
}

void CLfoFilter::release(CSnapshot* s) {
    snapshot.release(s);
}

// Oscillator, type, then sync: 4 + 4 + 1 bytes, matching kRecordSize. readRecord must take them in
// the same order.
void CLfoFilter::writeRecord(CRecordWriter& out) {
    out.i32(osc);
    out.i32(type);
    out.u8(sync ? 1 : 0);
}

void CLfoFilter::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    const CLfoFilterSnapshot fresh;
    const CLfoFilterSnapshot* own = snapshot.as(s);
    // A snapshot the slot does not recognise as its own type is written with the default settings.
    const CLfoFilterSnapshot& snap = own ? *own : fresh;
    // The selectors' inputs as applySelectors sends them.
    out.i32(selectorIndex(float(snap.oscillator) * 0.25f, osc, 5));
    out.i32(selectorIndex(float(snap.type) * 0.5f, type, 3));
    out.u8(snap.sync ? 1 : 0);
}

void CLfoFilter::readRecord(CRecordReader& in) {
    const std::int32_t o = in.i32();
    const std::int32_t t = in.i32();
    const bool s = in.u8() != 0;
    osc = o;
    type = t;
    sync = s;
    applySelectors(o, s, t);
}
