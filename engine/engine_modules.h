#pragma once

#include "base/engine_values.h"
#include "base/random.h"
#include "engine/synth_channel.h"
#include "modules/distortion.h"
#include "modules/env_filter.h"
#include "modules/flanger.h"
#include "modules/lfo_filter.h"
#include "modules/ping_pong_delay.h"
#include "modules/post_filter.h"
#include "modules/post_filter_curve.h"
#include "modules/waveshaper.h"

#include <cstdint>

// Every sound module of one instance, both channels of the per-channel ones,
// in the engine's construction order.
struct CEngineModules {
    // Tuning divisors of the synth channels (Detune spreads them differently).
    static constexpr std::int32_t kLeftDivisor1 = 200, kLeftDivisor2 = 600;
    static constexpr std::int32_t kRightDivisor1 = 300, kRightDivisor2 = 400;

    // [ui] Builds and wires the modules: left twins forward to the right ones,
    // the synth channels share the waveshaper, the flangers get their spread,
    // the curve drives the left post filter, the delay hands the tempo to the
    // LFO filter. Every module then holds its panel default.
    CEngineModules(const CEngineValues* values, CRandom* random);
    CEngineModules(const CEngineModules&) = delete;
    CEngineModules& operator=(const CEngineModules&) = delete;

    // [ui] Sends every panel default as the controls do when they are bound,
    // and the fresh settings of the stored items.
    void applyPanelDefaults();
    // [ui] After the host changed the sample rate, with no block running.
    void rateChanged();

    CPostFilterCurve postFilterCurve;
    CWaveshaper waveshaper;
    CSynthChannel synthLeft;
    CPostFilter postFilterLeft;
    CEnvFilter envFilterLeft;
    CDistortion distortionLeft;
    CFlanger flangerLeft;
    CSynthChannel synthRight;
    CPostFilter postFilterRight;
    CEnvFilter envFilterRight;
    CDistortion distortionRight;
    CFlanger flangerRight;
    CLfoFilter lfoFilter;
    CPingPongDelay pingPongDelay;
};
