#pragma once

#include "engine/engine.h"
#include "modules/stereo_lanes.h"

#include <cstdint>
#include <limits>

// The end of the chain on a run: output mix, clamp, silence detection and
// master volumes, two sample pairs to a register, the operations of the
// per-sample form in its order.
class COutputLanes {
public:
    static constexpr float kQuiet = 3.3333334e-5f;
    static constexpr std::int32_t kQuietPairsBeforeStop = 100;

    // [audio] The run's silence counter and sound flag, carried from pair to pair.
    struct Silence {
        std::int32_t counter;
        bool active;
        bool held;
        // One pair: a clamped pair is never quiet, since it stands at 1.
        void pair(bool quiet) {
            if (!quiet) {
                counter = 0;
            } else if (counter++ > kQuietPairsBeforeStop && !held) {
                active = false;
            }
        }
    };

    // [audio] n interleaved pairs of the dry mix and the processed signal
    // into outL / outR (written or added) and the meter; peakL / peakR take
    // the run's output.
    static void process(const CChainBlock& b, const float* dry, const float* wet, float* outL, float* outR,
                        float* peakL, float* peakR, std::int32_t n, bool replacing, Silence& s,
                        CMeterFeed& meter) {
        using namespace lanes;
        const V in = splat(b.inputVolume);
        const V processed = splat(b.processedVolume);
        const V volume = quad(b.volumeLeft, b.volumeRight, b.volumeLeft, b.volumeRight);
        const V quietAbove = splat(-kQuiet);
        const V quietBelow = splat(kQuiet);
        // Lanes (left t, right t, left t + 1, right t + 1), clamped, and
        // the quiet lanes as bits.
        auto mixTwo = [&](const float* d, const float* w, int& quietBits) VX_INLINE {
            const V v = clampUnit(add(mul(in, _mm_load_ps(d)), mul(_mm_load_ps(w), processed)));
            quietBits = _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(v, quietAbove), _mm_cmplt_ps(v, quietBelow)));
            return v;
        };
        // The peaks four a lane; a larger value replaces an equal one never,
        // as in the meter's own loop.
        V foldL = splat(-std::numeric_limits<float>::infinity());
        V foldR = foldL;
        std::int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            int q0 = 0, q1 = 0;
            const V v0 = mixTwo(dry + 2 * i, wet + 2 * i, q0);
            const V v1 = mixTwo(dry + 2 * i + 4, wet + 2 * i + 4, q1);
            const int bits = q0 | q1 << 4;
            if (bits == 0xff && s.counter <= kQuietPairsBeforeStop - 3) {
                s.counter += 4;
            } else {
                for (int k = 0; k < 4; ++k) s.pair((bits >> 2 * k & 3) == 3);
            }
            const V o0 = mul(v0, volume);
            const V o1 = mul(v1, volume);
            V l = _mm_shuffle_ps(o0, o1, _MM_SHUFFLE(2, 0, 2, 0));
            V r = _mm_shuffle_ps(o0, o1, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(peakL + i, l);
            _mm_storeu_ps(peakR + i, r);
            foldL = _mm_max_ps(l, foldL);
            foldR = _mm_max_ps(r, foldR);
            if (!replacing) {
                l = add(_mm_loadu_ps(outL + i), l);
                r = add(_mm_loadu_ps(outR + i), r);
            }
            _mm_storeu_ps(outL + i, l);
            _mm_storeu_ps(outR + i, r);
        }
        float pl = largest(foldL), pr = largest(foldR);
        for (; i < n; ++i) {
            const V v = clampUnit(add(mul(in, loadTwo(dry + 2 * i)), mul(loadTwo(wet + 2 * i), processed)));
            const int bits =
                _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(v, quietAbove), _mm_cmplt_ps(v, quietBelow)));
            s.pair((bits & 3) == 3);
            const V o = mul(v, volume);
            const float l = lane0(o), r = lane1(o);
            peakL[i] = l;
            peakR[i] = r;
            if (l > pl) pl = l;
            if (r > pr) pr = r;
            if (replacing) {
                outL[i] = l;
                outR[i] = r;
            } else {
                outL[i] += l;
                outR[i] += r;
            }
        }
        // The lanes cannot tell which of 0 and -0 came first: the meter's
        // loop then, in the rare run whose peak is a zero above its start.
        const bool signedZero = (pl == 0.0f && meter.peakLeft.load(std::memory_order_relaxed) < 0.0f) ||
                                (pr == 0.0f && meter.peakRight.load(std::memory_order_relaxed) < 0.0f);
        if (signedZero)
            meter.addRun(peakL, peakR, n);
        else if (n > 0)
            meter.addFolded(pl, pr, n);
    }

private:
    static float largest(lanes::V v) {
        v = _mm_max_ps(_mm_movehl_ps(v, v), v);
        return lanes::lane0(_mm_max_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)), v));
    }
};
