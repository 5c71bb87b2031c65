// Both synth channels in one loop: the four pre-filter elements in the lanes
// of one register, the resonators of left and right in two lanes. Each lane
// does what step does on its channel, in the same order.
#include "engine/synth_channel.h"
#include "modules/stereo_lanes.h"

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
    // Two samples at once, with neither position wrapping and the ring
    // longer than two samples: both reads are of values written before.
    bool straight() const { return leftRead + 2 <= leftEnd && rightRead + 2 <= rightEnd; }
    // Lanes: left t, right t, left t + 1, right t + 1.
    V readTwo() const {
        const V l = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(left + leftRead + 1)));
        const V r = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(right + rightRead + 1)));
        return _mm_unpacklo_ps(l, r);
    }
    void writeTwo(V v) {
        _mm_storel_pi(reinterpret_cast<__m64*>(left + leftRead),
                      _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm_storel_pi(reinterpret_cast<__m64*>(right + rightRead),
                      _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 3, 1)));
        leftWrite = leftRead + 1;
        leftRead += 2;
        rightWrite = rightRead + 1;
        rightRead += 2;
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
    auto preStep = [&](const float* io) {
        const V x = quad(io[0], io[1], io[0], io[1]);
        fixedOrderStep(preF, preQ, x, pre, kAllLanes);
        const V weighted = mul(preMix, pre.band);
        V h = add(weighted, _mm_movehl_ps(weighted, weighted));
        h = clampUnit(h);
        h = _mm_and_ps(_mm_cmpeq_ps(h, h), h);
        return div(mul(splat(2.0f), h), add(mul(h, h), splat(1.0f)));
    };

    const bool twoAtOnce = ringA.leftEnd >= 2 && ringA.rightEnd >= 2 && ringB.leftEnd >= 2 &&
                           ringB.rightEnd >= 2 && ringC.leftEnd >= 2 && ringC.rightEnd >= 2;
    std::int32_t i = 0;
    if (twoAtOnce) {
        for (; i + 2 <= n; i += 2) {
            float* const io = lr + 2 * i;
            const V s0 = preStep(io);
            const V s1 = preStep(io + 2);
            const V s = _mm_movelh_ps(s0, s1);
            const V drySide = mul(shapeQuad(wl, wr, s), dry);
            const bool straight = ringA.straight() && ringB.straight() && ringC.straight();
            V readA, readB, readC;
            WritePositions wrapA, wrapB, wrapC;
            if (straight) {
                readA = ringA.readTwo();
                readB = ringB.readTwo();
                readC = ringC.readTwo();
            } else {
                // A position wraps inside the step: the positions one at a time.
                readA = ringA.readTwoWrapping(wrapA);
                readB = ringB.readTwoWrapping(wrapB);
                readC = ringC.readTwoWrapping(wrapC);
            }
            V a = add(mul(c, readA), mul(oneMinusC, s));
            const V over = _mm_or_ps(_mm_cmpgt_ps(a, limit), _mm_cmplt_ps(a, negLimit));
            // The second sample holds at the first one's value.
            const V first = select(over, _mm_movelh_ps(lastA, lastA), a);
            a = select(over, _mm_movelh_ps(first, first), a);
            lastA = _mm_movehl_ps(a, a);
            const V b = saturate(mul(add(a, mul(k, readB)), inv));
            const V r = mul(add(b, mul(k, readC)), inv);
            if (straight) {
                ringA.writeTwo(a);
                ringB.writeTwo(b);
                ringC.writeTwo(r);
            } else {
                ringA.writeTwoWrapping(wrapA, a);
                ringB.writeTwoWrapping(wrapB, b);
                ringC.writeTwoWrapping(wrapC, r);
            }
            const V y = add(mul(shapeQuad(wl, wr, saturate(r)), mix), drySide);
            _mm_storeu_ps(io, y);
        }
    }
    for (; i < n; ++i) {
        float* const io = lr + 2 * i;
        ringA.advance();
        ringB.advance();
        ringC.advance();
        const V s = preStep(io);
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
