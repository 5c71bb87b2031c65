#pragma once

#include "controls/digit_display.h"
#include "controls/fader.h"
#include "controls/fader_link.h"
#include "controls/image_button.h"
#include "controls/knob.h"
#include "controls/lamp.h"

#include <array>

// Every panel control of one instance; the objects live as long as the
// engine, their windows only while the editor is open. The wiring table
// (engine/wiring_table.cpp) gives each its place, default, link and
// host parameter.
struct CEngineControls {
    static constexpr int kSlots = 10;

    // Synth channel.
    CKnob synthDecayKnob, synthGlideKnob, synthDetuneKnob, synthMixKnob;
    CDigitDisplay synthDecayDisplay, synthGlideDisplay, synthDetuneDisplay, synthMixDisplay;
    // Pre filters.
    CKnob preFrequency1Knob, preResonance1Knob, preFrequency2Knob, preResonance2Knob;
    CDigitDisplay preFrequency1Display, preResonance1Display, preFrequency2Display, preResonance2Display;
    CFader preMixFader;
    // Waveshaper.
    std::array<CFader, 5> wavetableFaders;
    // Enveloped filter.
    CKnob envRangeKnob, envOffsetKnob, envSustainKnob, envGrainKnob, envHoldKnob, envResonanceKnob,
        envMixKnob;
    CDigitDisplay envRangeDisplay, envOffsetDisplay, envSustainDisplay, envGrainDisplay, envHoldDisplay,
        envResonanceDisplay, envMixDisplay;
    CImageButton envProfileButton, envTypeButton;
    std::array<CLamp, 4> envProfileLamps;
    std::array<CLamp, 3> envTypeLamps;
    // LFO filter.
    CKnob lfoSpeedKnob, lfoRangeKnob, lfoOffsetKnob, lfoResonanceKnob, lfoMixKnob;
    CDigitDisplay lfoSpeedDisplay, lfoRangeDisplay, lfoOffsetDisplay, lfoResonanceDisplay, lfoMixDisplay;
    CImageButton lfoOscillatorButton, lfoTypeButton, lfoSyncSwitch;
    std::array<CLamp, 5> lfoOscillatorLamps;
    std::array<CLamp, 3> lfoTypeLamps;
    // Filter routing.
    CImageButton seriesSwitch;
    // Post filter and its curve.
    CKnob postResonanceKnob, postMixKnob;
    CDigitDisplay postResonanceDisplay, postMixDisplay;
    CImageButton postTypeButton;
    std::array<CLamp, 3> postTypeLamps;
    CImageButton curveScaleUpButton, curveScaleDownButton, curveOffsetUpButton, curveOffsetDownButton;
    // Distortion, flanger, ping-pong delay.
    CKnob distortionGainKnob;
    CDigitDisplay distortionGainDisplay;
    CKnob flangerDepthKnob, flangerSpeedKnob, flangerMixKnob;
    CDigitDisplay flangerDepthDisplay, flangerSpeedDisplay, flangerMixDisplay;
    CKnob delayTimeKnob, delayFeedbackKnob, delayMixKnob;
    CDigitDisplay delayTimeDisplay, delayFeedbackDisplay, delayMixDisplay;
    CImageButton delaySyncSwitch;
    // Stored with the patterns but on no module.
    CKnob spareKnob1, spareKnob2;
    CFader spareFader;
    // Sequencer view and transpose.
    CImageButton zoomUpButton, zoomDownButton, scrollUpButton, scrollDownButton;
    CImageButton transposeUpButton, transposeDownButton;
    CDigitDisplay transposeDisplay;
    // Master section.
    CImageButton loadButton, playButton, stopButton;
    CImageButton syncOffsetUpButton, syncOffsetDownButton;
    CDigitDisplay syncOffsetDisplay;
    CDigitDisplay tempoDisplay;
    CImageButton tempoUpButton, tempoDownButton;
    CDigitDisplay repeatsDisplay;
    CImageButton repeatsUpButton, repeatsDownButton;
    CImageButton originalButton;
    std::array<CLamp, 4> beatLamps;
    CImageButton reverseSwitch, bypassSwitch;
    CFader masterLeftFader, masterRightFader;
    CImageButton volumeLinkButton;
    CFaderLink masterVolumeLink;
    CFader inputVolumeFader, processedVolumeFader;
    CImageButton randomizeButton;
    CImageButton tempoWindowUpButton, tempoWindowDownButton;
    CImageButton optionsButton;
    // Slot bank: one button (a radio ring) and one "loaded" LED per slot.
    std::array<CImageButton, kSlots> slotButtons;
    std::array<CLamp, kSlots> slotLeds;
    // Flashes when the pattern grid stores.
    CLamp patternStoreLamp;
};
