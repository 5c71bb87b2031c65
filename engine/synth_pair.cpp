// Both synth channels in one loop: the four pre-filter elements in the lanes
// of one register, the resonators of left and right in two lanes. Each lane
// does what step does on its channel, in the same order.
#include "engine/synth_channel.h"
#include "modules/stereo_lanes.h"

#include <algorithm>

namespace {

using namespace lanes;

// The waveshaper's lookup on lanes 0 and 1, left through tl and right through tr.
inline V shapePair(const CWaveshaper& tl, const CWaveshaper& tr, V t) {
    V i = mul(add(t, splat(1.0f)), splat(float(CWaveshaper::kCentre)));
    i = _mm_and_ps(_mm_cmpgt_ps(i, _mm_setzero_ps()), i);
    i = _mm_min_ps(splat(float(CWaveshaper::kTableSize - 1)), i);
    const __m128i k = _mm_cvttps_epi32(i);
    const int kl = _mm_cvtsi128_si32(k);
    const int kr = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, _MM_SHUFFLE(1, 1, 1, 1)));
    return pair(tl.entry(kl), tr.entry(kr));
}

// The lookup on all four lanes (left, right, left, right).
inline V shapeQuad(const CWaveshaper& tl, const CWaveshaper& tr, V t) {
    V i = mul(add(t, splat(1.0f)), splat(float(CWaveshaper::kCentre)));
    i = _mm_and_ps(_mm_cmpgt_ps(i, _mm_setzero_ps()), i);
    i = _mm_min_ps(splat(float(CWaveshaper::kTableSize - 1)), i);
    alignas(16) std::int32_t k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_cvttps_epi32(i));
    return quad(tl.entry(k[0]), tr.entry(k[1]), tl.entry(k[2]), tr.entry(k[3]));
}

inline void advance(std::int32_t& write, std::int32_t& read, std::int32_t end) {
    write = read;
    if (++read > end) read = 0;
}

} // namespace

namespace {

struct WritePositions {
    std::int32_t left0 = 0, right0 = 0;
};

// One ring of both channels: left and right positions, as RingLine keeps them.
struct RingPair {
    float* left;
    float* right;
    std::int32_t leftEnd, rightEnd;
    std::int32_t leftWrite, leftRead, rightWrite, rightRead;

    void advance() {
        ::advance(leftWrite, leftRead, leftEnd);
        ::advance(rightWrite, rightRead, rightEnd);
    }
    V read() const { return pair(left[leftRead], right[rightRead]); }
    void write(V v) {
        left[leftWrite] = lane0(v);
        right[rightWrite] = lane1(v);
    }
    // Two-sample steps before a position of this ring wraps.
    std::int32_t straightSteps() const {
        return std::min((leftEnd - leftRead) / 2, (rightEnd - rightRead) / 2);
    }
    // After `steps` two-sample steps without a wrap; the write slots are
    // those the steps wrote last.
    void moveOn(std::int32_t steps) {
        leftRead += 2 * steps;
        rightRead += 2 * steps;
        leftWrite = leftRead - 1;
        rightWrite = rightRead - 1;
    }
    // The same through two single advances; both reads come first, which
    // the ring's length of three or more allows.
    V readTwoWrapping(WritePositions& w) {
        advance();
        w.left0 = leftWrite;
        w.right0 = rightWrite;
        const V first = read();
        advance();
        return _mm_movelh_ps(first, read());
    }
    void writeTwoWrapping(const WritePositions& w, V v) {
        left[w.left0] = lane0(v);
        right[w.right0] = lane1(v);
        left[leftWrite] = lane2(v);
        right[rightWrite] = lane3(v);
    }
};

// Walks a ring pair two samples a step while no position wraps (the ring
// longer than two samples, so that both reads are of values written before).
struct RingCursor {
    float* left;
    float* right;
    explicit RingCursor(const RingPair& p)
        : left(p.left + p.leftRead + 1), right(p.right + p.rightRead + 1) {}
    // Lanes: left t, right t, left t + 1, right t + 1.
    V read() const {
        const V l = lanes::loadTwo(left);
        const V r = lanes::loadTwo(right);
        return _mm_unpacklo_ps(l, r);
    }
    // Into the slots before the two just read, then on to the next two.
    void write(V v) {
        lanes::storeTwo(left - 1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0)));
        lanes::storeTwo(right - 1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 3, 1)));
        left += 2;
        right += 2;
    }
};

} // namespace

void CSynthChannel::processPair(CSynthChannel& left, CSynthChannel& right, float* lr, std::int32_t n) {
    left.takeLengths();
    right.takeLengths();
    CPreFilters& pl = left.pre;
    CPreFilters& pr = right.pre;
    // Lanes: left filter 1, right filter 1, left filter 2, right filter 2.
    const V preF = quad(pl.bands[0].f, pr.bands[0].f, pl.bands[1].f, pr.bands[1].f);
    const V preQ = quad(pl.bands[0].q, pr.bands[0].q, pl.bands[1].q, pr.bands[1].q);
    const V preMix = quad(pl.mix, pr.mix, pl.mixComplement, pr.mixComplement);
    SvState pre{quad(pl.bands[0].low, pr.bands[0].low, pl.bands[1].low, pr.bands[1].low),
                quad(pl.bands[0].high, pr.bands[0].high, pl.bands[1].high, pr.bands[1].high),
                quad(pl.bands[0].band, pr.bands[0].band, pl.bands[1].band, pr.bands[1].band)};

    // Per-channel values in lanes 0 and 1, repeated in 2 and 3 for the
    // second sample of a two-sample step.
    const V dry = quad(left.dry, right.dry, left.dry, right.dry);
    const V mix = quad(left.mix, right.mix, left.mix, right.mix);
    const V c = quad(left.feedbackC, right.feedbackC, left.feedbackC, right.feedbackC);
    const V oneMinusC = sub(splat(1.0f), c);
    const V k = quad(left.decay, right.decay, left.decay, right.decay);
    const V inv =
        quad(left.inverseOnePlusK, right.inverseOnePlusK, left.inverseOnePlusK, right.inverseOnePlusK);
    const V limit = splat(kRingLimit);
    const V negLimit = splat(-kRingLimit);
    V lastA = pair(left.lastA, right.lastA);

    const CWaveshaper& wl = *left.shaper;
    const CWaveshaper& wr = *right.shaper;
    auto ringPair = [&](int ring) {
        const RingLine& l = left.rings[ring];
        const RingLine& r = right.rings[ring];
        return RingPair{l.data.get(), r.data.get(), l.end, r.end, l.write, l.read, r.write, r.read};
    };
    RingPair ringA = ringPair(kRingA), ringB = ringPair(kRingB), ringC = ringPair(kRingC);

    // The pre filters of one sample: lanes 0 and 1 hold the saturated input.
    auto preStep = [&](const float* io) VX_INLINE {
        const V x = quad(io[0], io[1], io[0], io[1]);
        fixedOrderStep(preF, preQ, x, pre, kAllLanes);
        const V weighted = mul(preMix, pre.band);
        V h = add(weighted, _mm_movehl_ps(weighted, weighted));
        h = clampUnit(h);
        h = _mm_and_ps(_mm_cmpeq_ps(h, h), h);
        return div(mul(splat(2.0f), h), add(mul(h, h), splat(1.0f)));
    };

    // Two samples of both channels, lanes (left t, right t, left t + 1,
    // right t + 1), given what the three rings hold for them.
    auto twoSamples = [&](float* io, V readA, V readB, V readC, V& a, V& b, V& r) VX_INLINE {
        const V s = _mm_loadu_ps(io);
        const V drySide = mul(shapeQuad(wl, wr, s), dry);
        a = add(mul(c, readA), mul(oneMinusC, s));
        const V over = _mm_or_ps(_mm_cmpgt_ps(a, limit), _mm_cmplt_ps(a, negLimit));
        // The second sample holds at the first one's value.
        const V first = select(over, _mm_movelh_ps(lastA, lastA), a);
        a = select(over, _mm_movelh_ps(first, first), a);
        lastA = _mm_movehl_ps(a, a);
        b = saturate(mul(add(a, mul(k, readB)), inv));
        r = mul(add(b, mul(k, readC)), inv);
        _mm_storeu_ps(io, add(mul(shapeQuad(wl, wr, saturate(r)), mix), drySide));
    };

    // The pre filters run kLead samples ahead of the resonators, writing
    // their output over the input: their feedback path is the longest of
    // the channel, and this way it never waits for the resonators' work
    // (nor that work for it).
    constexpr std::int32_t kLead = 8;
    std::int32_t preDone = 0;
    auto preUpTo = [&](std::int32_t end) VX_INLINE {
        for (; preDone < end; ++preDone) lanes::storeTwo(lr + 2 * preDone, preStep(lr + 2 * preDone));
    };
    auto preAhead = [&](std::int32_t at) VX_INLINE {
        if (at + 2 + kLead <= n && preDone == at + kLead) {
            float* const p = lr + 2 * preDone;
            lanes::storeTwo(p, preStep(p));
            lanes::storeTwo(p + 2, preStep(p + 2));
            preDone += 2;
        } else {
            preUpTo(std::min(n, at + 2 + kLead));
        }
    };
    preUpTo(std::min(n, kLead));

    const bool twoAtOnce = ringA.leftEnd >= 2 && ringA.rightEnd >= 2 && ringB.leftEnd >= 2 &&
                           ringB.rightEnd >= 2 && ringC.leftEnd >= 2 && ringC.rightEnd >= 2;
    std::int32_t i = 0;
    while (twoAtOnce && i + 2 <= n) {
        const std::int32_t steps =
            std::min({(n - i) / 2, ringA.straightSteps(), ringB.straightSteps(), ringC.straightSteps()});
        if (steps == 0) {
            // A position wraps inside the step: the positions one at a time.
            WritePositions wrapA, wrapB, wrapC;
            const V readA = ringA.readTwoWrapping(wrapA);
            const V readB = ringB.readTwoWrapping(wrapB);
            const V readC = ringC.readTwoWrapping(wrapC);
            V a, b, r;
            preAhead(i);
            twoSamples(lr + 2 * i, readA, readB, readC, a, b, r);
            ringA.writeTwoWrapping(wrapA, a);
            ringB.writeTwoWrapping(wrapB, b);
            ringC.writeTwoWrapping(wrapC, r);
            i += 2;
            continue;
        }
        // No position wraps for `steps` steps: each ring is read at the two
        // slots after its read slot and written at it and the next.
        RingCursor curA(ringA), curB(ringB), curC(ringC);
        for (std::int32_t j = 0; j < steps; ++j) {
            V a, b, r;
            preAhead(i + 2 * j);
            twoSamples(lr + 2 * (i + 2 * j), curA.read(), curB.read(), curC.read(), a, b, r);
            curA.write(a);
            curB.write(b);
            curC.write(r);
        }
        ringA.moveOn(steps);
        ringB.moveOn(steps);
        ringC.moveOn(steps);
        i += 2 * steps;
    }
    preUpTo(n);
    for (; i < n; ++i) {
        float* const io = lr + 2 * i;
        ringA.advance();
        ringB.advance();
        ringC.advance();
        const V s = lanes::loadTwo(io);
        const V drySide = mul(shapePair(wl, wr, s), dry);
        // Ring A holds instead of growing past the limit.
        V a = add(mul(c, ringA.read()), mul(oneMinusC, s));
        const V over = _mm_or_ps(_mm_cmpgt_ps(a, limit), _mm_cmplt_ps(a, negLimit));
        a = select(over, lastA, a);
        lastA = a;
        ringA.write(a);
        const V b = saturate(mul(add(a, mul(k, ringB.read())), inv));
        ringB.write(b);
        const V r = mul(add(b, mul(k, ringC.read())), inv);
        ringC.write(r);
        const V y = add(mul(shapePair(wl, wr, saturate(r)), mix), drySide);
        io[0] = lane0(y);
        io[1] = lane1(y);
    }

    left.lastA = lane0(lastA);
    right.lastA = lane1(lastA);
    alignas(16) float st[3][4];
    _mm_store_ps(st[0], pre.low);
    _mm_store_ps(st[1], pre.high);
    _mm_store_ps(st[2], pre.band);
    for (int b = 0; b < 2; ++b) {
        pl.bands[b].low = st[0][2 * b];
        pr.bands[b].low = st[0][2 * b + 1];
        pl.bands[b].high = st[1][2 * b];
        pr.bands[b].high = st[1][2 * b + 1];
        pl.bands[b].band = st[2][2 * b];
        pr.bands[b].band = st[2][2 * b + 1];
    }
    auto store = [&](int ring, const RingPair& p) {
        left.rings[ring].write = p.leftWrite;
        left.rings[ring].read = p.leftRead;
        right.rings[ring].write = p.rightWrite;
        right.rings[ring].read = p.rightRead;
    };
    store(kRingA, ringA);
    store(kRingB, ringB);
    store(kRingC, ringC);
}
