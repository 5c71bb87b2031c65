/*
 * Keeps a simulated song position in samples and derives the VST time fields from it on request.
 * advance moves the position, and timeInfo converts it through seconds to quarter notes at the
 * fixed tempo, filling one record that is reused for each answer.
 */
#include "host/host_transport.h"

#include <cmath>

void CHostTransport::rewind() {
    samplePosition = 0;
    // Makes the next timeInfo report a changed transport again.
    reportedOnce = false;
}

const vst2::VstTimeInfo* CHostTransport::timeInfo(std::int32_t mask) {
    if (mode == kNone) return nullptr;
    // Starting from an empty record keeps values of an earlier request out of fields that this
    // mask leaves out.
    info = vst2::VstTimeInfo{};
    info.samplePos = double(samplePosition);
    info.sampleRate = sampleRate;
    const double seconds = sampleRate > 0.0 ? info.samplePos / sampleRate : 0.0;
    const double ppq = seconds * tempo / 60.0;
    std::int32_t flags = 0;
    if (mode == kPlaying) flags |= vst2::kVstTransportPlaying;
    // The first answer tells the plug-in that the transport state is new.
    if (!reportedOnce) flags |= vst2::kVstTransportChanged;
    reportedOnce = true;
    if (mask & vst2::kVstNanosValid) {
        info.nanoSeconds = seconds * 1e9;
        flags |= vst2::kVstNanosValid;
    }
    if (mask & vst2::kVstPpqPosValid) {
        info.ppqPos = ppq;
        flags |= vst2::kVstPpqPosValid;
    }
    if (mask & vst2::kVstTempoValid) {
        info.tempo = tempo;
        flags |= vst2::kVstTempoValid;
    }
    if (mask & vst2::kVstBarsValid) {
        // Bars are four quarter notes long and start at 0: a ppq of 9.5 gives a bar start of 8.
        info.barStartPos = std::floor(ppq / 4.0) * 4.0;
        flags |= vst2::kVstBarsValid;
    }
    if (mask & vst2::kVstTimeSigValid) {
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
        flags |= vst2::kVstTimeSigValid;
    }
    if (mask & vst2::kVstClockValid) {
        // MIDI clock runs at 24 ticks per quarter note.
        const double clocks = ppq * 24.0;
        // The missing part of a clock is turned into quarter notes, seconds and then samples. With
        // 10.25 clocks at 120 BPM and 44100 Hz, 0.75 clock is 689.06 samples, reported as 689.
        // Exactly on a clock the distance is 0.
        const double toNext = (std::ceil(clocks) - clocks) / 24.0 * 60.0 / tempo * sampleRate;
        info.samplesToNextClock = std::int32_t(toNext + 0.5);
        flags |= vst2::kVstClockValid;
    }
    info.flags = flags;
    return &info;
}

void CHostTransport::advance(std::int32_t frames) {
    if (mode == kPlaying) samplePosition += frames;
}
