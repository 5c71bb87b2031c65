/*
 * Sets up a resonant filter from knob inputs and stores its type with patterns. Each handled input
 * updates the coefficients or gains the filter runs on and is then passed to the links, while an
 * unknown one is dropped. The cutoff curve depends on the current type, so the type should be set
 * before the cutoff.
 */
#include "modules/post_filter.h"

#include "modules/selector.h"

CPostFilter::CPostFilter(const CEngineValues* engineValues)
    : CSvFilter(2.0f, 0.575f, kLowPass), values(engineValues) {}

float CPostFilter::input(int n, float v) {
    float report = v;
    switch (n) {
    case kCutoff: {
        const std::int32_t t = type;
        if (t >= kLowPass && t <= kBandPass) {
            const float span = t == kHighPass ? 4475.0f : 8950.0f;
            // Squaring gives the low end more of the knob's travel. At 0.5 the result is 2287.5
            // Hz, or 1168.75 Hz for high pass.
            const float fc = v * v * span + 50.0f;
            f = stableCoefficient(fc, values->rate(), q);
            // Stores the cutoff in Hz and sends it to the links ahead of the knob value itself.
            input(kCutoffReport, fc);
        }
        break;
    }
    case kResonance:
        q = damping(v);
        wet = wetGain(mix, q);
        break;
    case kType:
        type = selectorIndex(v, type, 3);
        report = float(std::int32_t(type)) * 0.5f;
        break;
    case kCutoffReport:
        cutoffHz = v;
        break;
    case kMix:
        mix = v;
        dry = 1.0f - v;
        wet = wetGain(v, q);
        break;
    default:
        return 0.0f;
    }
    send(n, report);
    return 0.0f;
}

void CPostFilter::apply(CSnapshot* s) {
    const CPostFilterSnapshot* snap = &snapshot.adopt(s);
    type = std::int32_t(snap->type);
    send(kType, float(std::int32_t(type)) * 0.5f);
}

CSnapshot* CPostFilter::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CPostFilter::capture() {
    CPostFilterSnapshot* current = &snapshot.current();
    // The snapshot keeps the type as a float, so apply and writeRecordOf convert it back.
    current->type = float(std::int32_t(type));
    return current;
}

void CPostFilter::release(CSnapshot* s) {
    snapshot.release(s);
}

void CPostFilter::writeRecord(CRecordWriter& out) {
    out.i32(type);
}

void CPostFilter::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    const CPostFilterSnapshot fresh;
    const CPostFilterSnapshot* own = snapshot.as(s);
    out.i32(std::int32_t((own ? *own : fresh).type));
}

void CPostFilter::readRecord(CRecordReader& in) {
    // Halved because input expects the selector's 0 to 1 scale: type 2 is sent as 1.0.
    input(kType, float(in.i32()) * 0.5f);
}
