/*
 * Links the sound modules to each other and gives them their starting values. Left modules lead
 * their right partners, so a value sent to the left input serves both sides, and the few settings
 * that differ per side are made on each module directly. The links come first because the defaults
 * rely on them.
 */
#include "engine/engine_modules.h"

// CEngine declares its values and random generator ahead of the modules, so both pointers refer to
// constructed objects here; that member order must stay.
CEngineModules::CEngineModules(const CEngineValues* values, CRandom* random)
    : postFilterCurve(random), synthLeft(values), postFilterLeft(values), envFilterLeft(values),
      synthRight(values), postFilterRight(values), envFilterRight(values), lfoFilter(values, random),
      pingPongDelay(values) {
    synthLeft.connectAll(&synthRight);
    postFilterLeft.connectAll(&postFilterRight);
    envFilterLeft.connectAll(&envFilterRight);
    distortionLeft.connectAll(&distortionRight);
    flangerLeft.connectAll(&flangerRight);
    // Both channels share one waveshaper, so a wavetable change reaches left and right alike; only
    // the divisors differ.
    synthLeft.wire(&waveshaper, kLeftDivisor1, kLeftDivisor2);
    synthRight.wire(&waveshaper, kRightDivisor1, kRightDivisor2);
    flangerLeft.setFactors(CFlanger::kLeftFactor, CFlanger::kLeftFactor);
    flangerRight.setFactors(CFlanger::kRightFactor, CFlanger::kRightFactor);
    // The curve drives the left cutoff alone; the right post filter gets it through the link made
    // above.
    postFilterCurve.connect(1, CPostFilter::kCutoff, &postFilterLeft);
    // Tempo enters at the delay, which the slots use as their tempo sink, and goes on from there
    // to the LFO filter.
    pingPongDelay.connect(CPingPongDelay::kTempo, CLfoFilter::kTempo, &lfoFilter);
    applyPanelDefaults();
}

// Sends the values straight to the module inputs, since the engine's panel controls are
// constructed after its modules and cannot supply them yet.
void CEngineModules::applyPanelDefaults() {
    struct Default {
        CListener* module;
        int input;
        float value;
    };
    const Default defaults[] = {
        {&synthLeft, CSynthChannel::kDecay, 0.5f},
        {&synthLeft, CSynthChannel::kGlide, 0.0f},
        {&synthLeft, CSynthChannel::kDetune, 0.5f},
        {&synthLeft, CSynthChannel::kMix, 0.8f},
        {&synthLeft, CSynthChannel::kPreFrequency1, 0.4f},
        {&synthLeft, CSynthChannel::kPreResonance1, 0.5f},
        {&synthLeft, CSynthChannel::kPreFrequency2, 0.6f},
        {&synthLeft, CSynthChannel::kPreResonance2, 0.5f},
        {&synthLeft, CSynthChannel::kPreMixRatio, 0.5f},
        {&pingPongDelay, CPingPongDelay::kTime, 0.45f},
        {&pingPongDelay, CPingPongDelay::kFeedback, 0.5f},
        {&pingPongDelay, CPingPongDelay::kMix, 0.0f},
        {&pingPongDelay, CPingPongDelay::kSync, 1.0f},
        {&flangerLeft, CFlanger::kDepth, 0.5f},
        {&flangerLeft, CFlanger::kSpeed, 0.5f},
        {&flangerLeft, CFlanger::kMix, 0.0f},
        {&envFilterLeft, CEnvFilter::kRange, 0.8f},
        {&envFilterLeft, CEnvFilter::kOffset, 0.35f},
        {&envFilterLeft, CEnvFilter::kSustain, 0.5f},
        {&envFilterLeft, CEnvFilter::kGrain, 0.18f},
        {&envFilterLeft, CEnvFilter::kHold, 0.5f},
        {&envFilterLeft, CEnvFilter::kResonance, 0.1f},
        {&envFilterLeft, CEnvFilter::kMix, 0.8f},
        {&lfoFilter, CLfoFilter::kSpeed, 0.125f},
        {&lfoFilter, CLfoFilter::kRange, 0.5f},
        {&lfoFilter, CLfoFilter::kOffset, 0.5f},
        {&lfoFilter, CLfoFilter::kMix, 0.8f},
        {&lfoFilter, CLfoFilter::kResonance, 0.1f},
        {&postFilterLeft, CPostFilter::kMix, 0.8f},
        {&postFilterLeft, CPostFilter::kResonance, 0.1f},
        {&distortionLeft, CDistortion::kGain, 0.0f},
        {&waveshaper, CWaveshaper::kWavetable1, 1.0f},
        {&waveshaper, CWaveshaper::kWavetable2, 0.8f},
        {&waveshaper, CWaveshaper::kWavetable3, 0.6f},
        {&waveshaper, CWaveshaper::kWavetable4, 0.4f},
        {&waveshaper, CWaveshaper::kWavetable5, 0.2f},
    };
    for (const Default& d : defaults) notify(d.module, d.input, d.value);
    // Unlike the table above, this names both sides of each pair, so each item is reset by its own
    // call.
    CStoredItem* const items[] = {&envFilterLeft, &envFilterRight, &lfoFilter, &postFilterLeft,
                                  &postFilterRight};
    for (CStoredItem* item : items) {
        CSnapshot* old = item->capture();
        // The old snapshot is captured before the item is given null and released only afterwards,
        // once it has been replaced.
        item->apply(nullptr);
        item->release(old);
    }
}

// These are direct calls rather than inputs, so both synth channels are named instead of leaving
// the right one to the link.
void CEngineModules::rateChanged() {
    synthLeft.rateChanged();
    synthRight.rateChanged();
    lfoFilter.rateChanged();
    pingPongDelay.rateChanged();
}
