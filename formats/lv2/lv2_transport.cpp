/*
 * Keeps a running song position between the host's reports. apply takes over the usable fields of
 * a report and keeps earlier values for the rest; advance then moves the position by the frames
 * played.
 */
#include "formats/lv2/lv2_transport.h"

#include <cmath>

void CLv2Transport::apply(const CPosition& p) {
    known = true;
    if (p.hasBeatsPerBar && p.beatsPerBar > 0.0 && std::isfinite(p.beatsPerBar)) beatsPerBar = p.beatsPerBar;
    if (p.hasBeatUnit && p.beatUnit > 0.0 && std::isfinite(p.beatUnit)) beatUnit = p.beatUnit;
    if (p.hasSpeed && std::isfinite(p.speed)) speed = p.speed;
    current.playing = speed != 0.0;
    if (p.hasTempo && p.tempo > 0.0 && std::isfinite(p.tempo)) {
        current.tempo = p.tempo;
        current.tempoValid = true;
    }
    if (p.hasFrame && std::isfinite(p.frame)) current.samplePos = p.frame;
    // Beats count in the host's beat unit; the instrument counts quarter notes.
    const double quarter = 4.0 / beatUnit;
    if (p.hasBar && p.hasBarBeat && std::isfinite(p.bar) && std::isfinite(p.barBeat)) {
        current.barStartPos = p.bar * quarterNotesPerBar();
        current.barValid = true;
        current.ppqPos = current.barStartPos + p.barBeat * quarter;
        current.ppqValid = true;
    } else if (p.hasBeat && std::isfinite(p.beat)) {
        current.ppqPos = p.beat * quarter;
        current.ppqValid = true;
        current.barStartPos = std::floor(current.ppqPos / quarterNotesPerBar()) * quarterNotesPerBar();
        current.barValid = true;
    }
}

void CLv2Transport::advance(std::uint32_t frames, double sampleRate) {
    if (!known || speed == 0.0 || sampleRate <= 0.0) return;
    current.samplePos += double(frames) * speed;
    if (!current.tempoValid || !current.ppqValid) return;
    // At 120 beats a minute, one second adds 2 quarter notes with a beat unit of 4, and 1 with a
    // unit of 8.
    current.ppqPos += double(frames) * speed * current.tempo / (60.0 * sampleRate) * (4.0 / beatUnit);
    if (current.barValid) {
        const double bar = quarterNotesPerBar();
        // The small addition puts a position that rounding left just short of a bar line into the
        // new bar.
        current.barStartPos = std::floor(current.ppqPos / bar + 1e-9) * bar;
    }
}
