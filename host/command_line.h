#pragma once

#include "host/host_transport.h"
#include "host/wav_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The parsed command line of vornix-host. parse throws CUsageError with a
// one-line reason for anything it cannot accept.
struct CCommandLine {
    enum Command { kHelp, kInfo, kRender, kValidate, kCompare, kScreenshot, kEdit };

    Command command = kHelp;
    std::string plugin;

    // render
    std::string output;
    double tempo = 120.0;
    std::optional<double> bars;
    std::optional<double> seconds;
    std::uint32_t sampleRate = 44100;
    std::int32_t blockSize = 512;
    WavSampleFormat format = WavSampleFormat::kPcm16;
    std::vector<std::pair<std::int32_t, float>> parameters;
    std::string midiFile;
    std::string stateFile;
    std::string saveStateFile;
    // --loop SLOT=FILE: loops placed into the Vornix bank state.
    std::vector<std::pair<int, std::string>> loops;
    CHostTransport::Mode transport = CHostTransport::kPlaying;

    // screenshot (-o, --state and --loop as for render)
    bool splash = false;
    // screenshot and edit: --zoom PERCENT, sent as the host's content scale
    // before the editor opens (0: none sent). Clicks and wheel points are in
    // the pixels of the picture.
    int zoom = 0;
    // Seconds of audio processed with the transport playing before the picture.
    double playSeconds = 0.0;
    // --click X,Y, --key KEY, --wheel X,Y,NOTCHES[,shift], --drag and --drop, in the order
    // given, after the run-in: a left click at a panel point, one key (a
    // character, or tab, enter, escape, backspace, up, down, left, right,
    // home, end, pageup, pagedown), or the wheel turned at a point by whole
    // notches (positive: up), Shift held with ",shift".
    struct Input {
        bool click = true;
        int x = 0;
        int y = 0;
        int key = 0;
        int wheel = 0; // notches; not 0 only for a wheel input
        bool shift = false;
        // --drag X,Y,FILE[,FILE...] and --drop (the same): files dragged over
        // a point of the editor and left there, or dropped there.
        std::vector<std::string> files;
        bool drop = false;
    };
    std::vector<Input> inputs;

    // edit: clicks (--click, once the editor is past its splash) and a
    // picture of the window written before it closes (--picture).
    std::string pictureFile;

    // compare
    std::string compareA;
    std::string compareB;
    double tolerance = 0.0;

    // [any]
    static CCommandLine parse(const std::vector<std::string>& args);
    // [any] The render length in frames: --seconds, else --bars (4 beats a
    // bar at the tempo), else 4 bars.
    std::uint64_t renderFrames() const;
};

// [any]
const char* usageText();
