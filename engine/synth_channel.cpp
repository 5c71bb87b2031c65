/*
 * Turns control messages into the coefficients the sample loop reads, and note, detune and sample
 * rate into the lengths of three rings. Messages the channel knows are also sent on to its linked
 * listeners. Lengths change in two stages: computeLengths stores them and raises a flag, then the
 * audio thread runs applyLengths before its next sample. wire has to supply the shaper before any
 * sample is processed, because step dereferences it.
 */
#include "engine/synth_channel.h"

#include "modules/waveshaper.h"

CSynthChannel::CSynthChannel(const CEngineValues* engineValues)
    : values(engineValues), pre(engineValues->rate()) {
    for (auto& r : rings) {
        // The full capacity is allocated once, so a later length change only moves the ring ends.
        // The trailing parentheses zero the samples, so the rings start silent.
        r.data.reset(new float[std::size_t(kRingCapacity)]());
    }
    computeLengths();
}

void CSynthChannel::wire(const CWaveshaper* table, std::int32_t d1, std::int32_t d2) {
    shaper = table;
    divisor1 = d1;
    divisor2 = d2;
    computeLengths();
}

void CSynthChannel::rateChanged() {
    pre.retune(values->rate());
    computeLengths();
}

float CSynthChannel::input(int n, float v) {
    switch (n) {
    case kNote: {
        // A note past the table (v of 1 or more) plays the highest one.
        float scaled = 128.0f * v;
        // The negated test also sends NaN to note 0.
        if (!(scaled > 0.0f)) scaled = 0.0f;
        int note = scaled < float(kHighestNote) ? int(scaled) : kHighestNote;
        glideStart = float(pitch);
        target = semitoneTable()[note];
        break;
    }
    case kDecay: {
        const float k = 0.99f * v;
        decay = k;
        onePlusK = 1.0f + k;
        inverseOnePlusK = 1.0f / (1.0f + k);
        feedbackC = 0.1f * k + 0.8f;
        break;
    }
    case kDetune:
        detune = v;
        computeLengths();
        break;
    case kGlide:
        glideRate = 1.0f - v;
        break;
    case kPreFrequency1:
    case kPreFrequency2: {
        const int k = n == kPreFrequency1 ? 0 : 1;
        const float fc = pre.setFrequency(k, v, values->rate());
        // Going through input puts the cutoff itself on the links, ahead of the knob value that
        // set it.
        input(k == 0 ? kPreCutoff1 : kPreCutoff2, fc);
        break;
    }
    case kMix:
        mix = v;
        dry = 1.0f - v;
        break;
    case kPreMixRatio:
        pre.setMix(v);
        break;
    case kPreResonance1:
        pre.setResonance(0, v);
        break;
    case kPreResonance2:
        pre.setResonance(1, v);
        break;
    case kPassOn:
    case kPreCutoff1:
    case kPreCutoff2:
        break;
    default:
        return 0.0f;
    }
    send(n, v);
    return 0.0f;
}

void CSynthChannel::controlUpdate() {
    const float p = pitch;
    const float t = target;
    if (p == t) return;
    const float rate = glideRate;
    if (rate == 1.0f) {
        pitch = t;
    } else {
        // The step grows with each tick and with the current pitch: at rate 0.5 and pitch 1 the
        // first one is 0.001.
        accumulator += rate;
        const float start = glideStart;
        const float d = accumulator * p * 0.002f;
        float next;
        if (t > start) {
            next = start + d;
            if (next > t) {
                next = t;
                accumulator = 0.0f;
            }
        } else {
            next = start - d;
            if (next < t) {
                next = t;
                accumulator = 0.0f;
            }
        }
        pitch = next;
    }
    computeLengths();
}

// Published for the audio thread, which moves the ring ends at its next sample.
void CSynthChannel::computeLengths() {
    // At 44100 Hz, pitch 1, detune 0.5 and divisors 200 and 600 the lengths are 22022, 22077 and
    // 22040.
    const double sr = double(values->rate());
    const double p = double(float(pitch));
    const double dt = double(float(detune));
    const double d1 = dt / double(std::int32_t(divisor1));
    const double d2 = double(float(dt / double(std::int32_t(divisor2))));
    const double dens[3] = {(2.0 + d1) * p, (2.0 - d1) * p, (2.0 + d2) * p};
    for (int k = 0; k < 3; ++k) {
        double n = dens[k] > 0.0 ? sr / dens[k] : double(kRingCapacity);
        if (!(n >= 1.0)) n = 1.0;
        // A ring holds N + 1 samples, so N may reach 99999 at most.
        if (n > double(kRingCapacity - 1)) n = double(kRingCapacity - 1);
        lengths[k] = std::int32_t(n);
    }
    lengthsChanged.store(true, std::memory_order_release);
}

void CSynthChannel::applyLengths() {
    for (int k = 0; k < 3; ++k) {
        RingLine& r = rings[k];
        r.end = lengths[k];
        // A shortened ring can leave the write slot past its end; slots 0 and 1 exist even at the
        // smallest length, 1.
        if (r.write >= r.end) {
            r.write = 0;
            r.read = 1;
        }
        if (r.read > r.end) r.read = 0;
    }
}
