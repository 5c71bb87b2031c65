#pragma once

// The host's transport at the start of a block, as every format reports it:
// positions and tempo with a flag each saying whether the host gave it.
struct CTransportInfo {
    // Samples since the host's start.
    double samplePos = 0.0;
    // Quarter notes since the host's start.
    double ppqPos = 0.0;
    bool ppqValid = false;
    // Beats per minute.
    double tempo = 0.0;
    bool tempoValid = false;
    // Quarter-note position of the current bar's first beat.
    double barStartPos = 0.0;
    bool barValid = false;
    bool playing = false;
};
