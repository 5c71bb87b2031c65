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

inline void advance(std::int32_t& write, std::int32_t& read, std::int32_t end) {
    write = read;
    if (++read > end) read = 0;
}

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

    const V dry = pair(left.dry, right.dry);
    const V mix = pair(left.mix, right.mix);
    const V c = pair(left.feedbackC, right.feedbackC);
    const V oneMinusC = sub(splat(1.0f), c);
    const V k = pair(left.decay, right.decay);
    const V inv = pair(left.inverseOnePlusK, right.inverseOnePlusK);
    const V limit = splat(kRingLimit);
    const V negLimit = splat(-kRingLimit);
    V lastA = pair(left.lastA, right.lastA);

    const CWaveshaper& wl = *left.shaper;
    const CWaveshaper& wr = *right.shaper;
    float* const la = left.rings[kRingA].data.get();
    float* const lb = left.rings[kRingB].data.get();
    float* const lc = left.rings[kRingC].data.get();
    float* const ra = right.rings[kRingA].data.get();
    float* const rb = right.rings[kRingB].data.get();
    float* const rc = right.rings[kRingC].data.get();
    const std::int32_t laEnd = left.rings[kRingA].end, lbEnd = left.rings[kRingB].end,
                       lcEnd = left.rings[kRingC].end;
    const std::int32_t raEnd = right.rings[kRingA].end, rbEnd = right.rings[kRingB].end,
                       rcEnd = right.rings[kRingC].end;
    std::int32_t laW = left.rings[kRingA].write, laR = left.rings[kRingA].read;
    std::int32_t lbW = left.rings[kRingB].write, lbR = left.rings[kRingB].read;
    std::int32_t lcW = left.rings[kRingC].write, lcR = left.rings[kRingC].read;
    std::int32_t raW = right.rings[kRingA].write, raR = right.rings[kRingA].read;
    std::int32_t rbW = right.rings[kRingB].write, rbR = right.rings[kRingB].read;
    std::int32_t rcW = right.rings[kRingC].write, rcR = right.rings[kRingC].read;

    for (std::int32_t i = 0; i < n; ++i) {
        float* const io = lr + 2 * i;
        advance(laW, laR, laEnd);
        advance(lbW, lbR, lbEnd);
        advance(lcW, lcR, lcEnd);
        advance(raW, raR, raEnd);
        advance(rbW, rbR, rbEnd);
        advance(rcW, rcR, rcEnd);

        // Pre filters, cross-faded, limited (NaN to 0) and saturated.
        const V x = quad(io[0], io[1], io[0], io[1]);
        fixedOrderStep(preF, preQ, x, pre);
        const V weighted = mul(preMix, pre.band);
        V h = add(weighted, _mm_movehl_ps(weighted, weighted));
        h = clampUnit(h);
        h = _mm_and_ps(_mm_cmpeq_ps(h, h), h);
        const V s = div(mul(splat(2.0f), h), add(mul(h, h), splat(1.0f)));
        const V drySide = mul(shapePair(wl, wr, s), dry);

        // Ring A holds instead of growing past the limit.
        V a = add(mul(c, pair(la[laR], ra[raR])), mul(oneMinusC, s));
        const V over = _mm_or_ps(_mm_cmpgt_ps(a, limit), _mm_cmplt_ps(a, negLimit));
        a = select(over, lastA, a);
        lastA = a;
        la[laW] = lane0(a);
        ra[raW] = lane1(a);

        const V b = saturate(mul(add(a, mul(k, pair(lb[lbR], rb[rbR]))), inv));
        lb[lbW] = lane0(b);
        rb[rbW] = lane1(b);

        const V r = mul(add(b, mul(k, pair(lc[lcR], rc[rcR]))), inv);
        lc[lcW] = lane0(r);
        rc[rcW] = lane1(r);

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
    pl.bands[0].low = st[0][0], pr.bands[0].low = st[0][1], pl.bands[1].low = st[0][2], pr.bands[1].low = st[0][3];
    pl.bands[0].high = st[1][0], pr.bands[0].high = st[1][1], pl.bands[1].high = st[1][2],
    pr.bands[1].high = st[1][3];
    pl.bands[0].band = st[2][0], pr.bands[0].band = st[2][1], pl.bands[1].band = st[2][2],
    pr.bands[1].band = st[2][3];
    left.rings[kRingA].write = laW, left.rings[kRingA].read = laR;
    left.rings[kRingB].write = lbW, left.rings[kRingB].read = lbR;
    left.rings[kRingC].write = lcW, left.rings[kRingC].read = lcR;
    right.rings[kRingA].write = raW, right.rings[kRingA].read = raR;
    right.rings[kRingB].write = rbW, right.rings[kRingB].read = rbR;
    right.rings[kRingC].write = rcW, right.rings[kRingC].read = rcR;
}
