/*
 * Turns the words of the command line into a CCommandLine and throws CUsageError for what it
 * refuses. parse picks the command and the plugin path, then lets the parser for render,
 * screenshot or edit pull the remaining words from a shared CArgs cursor. Values pass through
 * number or integer, which check syntax and range before anything is stored. Clicks, keys, wheel
 * turns and file drags are appended to one inputs list, which preserves the order they were given
 * in. renderFrames later turns the chosen length into a frame count.
 */
#include "host/command_line.h"

#include "host/fx_preset.h"
#include "host/host_error.h"
#include "host/vornix_loops.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Nothing ties this text to the parsers below: an option, default or range changed there has to be
// changed here by hand.
constexpr const char* kUsage =
    "usage:\n"
    "  vornix-host info PLUGIN\n"
    "  vornix-host render PLUGIN -o OUT.wav [options]\n"
    "  vornix-host validate PLUGIN\n"
    "  vornix-host screenshot PLUGIN -o PANEL.png [--state FILE] [--loop SLOT=FILE] [--splash]\n"
    "                         [--play-seconds S] [--click X,Y] [--key KEY] [--wheel X,Y,N] [--zoom PERCENT]\n"
    "                         [--drag X,Y,FILE[,FILE...]] [--drop X,Y,FILE[,FILE...]]\n"
    "  vornix-host edit PLUGIN [--state FILE] [--loop SLOT=FILE] [--tempo BPM] [--seconds S]\n"
    "                   [--click X,Y] [--picture FILE.png] [--zoom PERCENT]\n"
    "  vornix-host compare A.wav B.wav [--tolerance X]\n"
    "  vornix-host compare A.png B.png [--tolerance X]   X: largest channel difference, of full scale\n"
    "render options:\n"
    "  --tempo BPM              host tempo (default 120)\n"
    "  --bars N | --seconds S   length, 4 beats a bar (default 4 bars)\n"
    "  --rate HZ                sample rate (default 44100)\n"
    "  --block N                block size (default 512)\n"
    "  --bits 16|24|32f         output sample format (default 16)\n"
    "  --param INDEX=VALUE      set a parameter (0..1) before rendering; repeatable\n"
    "  --midi FILE.mid          play a Standard MIDI File (type 0 or 1)\n"
    "  --state FILE.fxb|.fxp    load a chunk bank or program before rendering\n"
    "  --save-state FILE        save the state after rendering (.fxb bank, .fxp program)\n"
    "  --loop SLOT=FILE.wav     Vornix only: load a loop into slot 0..9 through the bank state; repeatable\n"
    "  --transport playing|stopped|none   host transport (default playing)\n"
    "screenshot options:\n"
    "  -o PANEL.png             the picture of the editor panel\n"
    "  --state, --loop          as for render, applied before the editor opens\n"
    "  --splash                 the picture of the first opening's splash instead of the panel\n"
    "  --play-seconds S         process S seconds of audio at 120 bpm, transport playing, before the "
    "picture\n"
    "  --click X,Y              then a left click at that point of the editor; repeatable\n"
    "  --key KEY                then a key: a character, or tab, enter, escape, backspace, up, down,\n"
    "                           left, right, home, end, pageup, pagedown; repeatable, in order with --click\n"
    "  --wheel X,Y,N[,shift]    then the mouse wheel turned N notches at that point (N < 0: down), with\n"
    "                           Shift held when ',shift' follows; repeatable, in order with --click\n"
    "  --drop X,Y,FILE[,FILE...]  then files dragged to that point and dropped there (paths without\n"
    "                           commas); repeatable, in order with --click\n"
    "  --drag X,Y,FILE[,FILE...]  the same, but the files stay over the point, not dropped\n"
    "  --zoom PERCENT           the host's display scale (50 to 400) sent to the editor before it\n"
    "                           opens; points of --click and --wheel are pixels of the picture\n"
    "edit options:\n"
    "  --state, --loop, --tempo, --transport   as for render\n"
    "  --seconds S              close the window after S seconds (otherwise when you close it)\n"
    "  --click X,Y              a left click at that point of the window once the editor is past its\n"
    "                           splash (2.5 s), then 0.5 s for each further click; repeatable\n"
    "  --picture FILE.png       what the window shows, written just before it closes\n"
    "  --zoom PERCENT           as for screenshot\n";

// %g drops trailing zeros, so a limit reads 4096 in a message where std::to_string would give
// 4096.000000.
std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Both limits are inclusive. The whole text must be consumed, so "12x" is refused because strtod
// stops at the x. strtod also accepts "inf" and "nan"; isfinite turns those away, which matters
// for NaN because it would pass both range comparisons.
double number(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < low || v > high)
        throw CUsageError(option + " needs a number from " + shortNumber(low) + " to " + shortNumber(high) +
                          ", not '" + text + "'");
    return v;
}

// Stricter than number: from_chars takes no leading space or plus sign, so "+5" is refused, and
// "2.5" fails because parsing stops at the point. A value too large for long long comes back as an
// error and gets the same message as one out of range.
long long integer(const std::string& option, const std::string& text, long long low, long long high) {
    long long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw CUsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + text + "'");
    return v;
}

// A forward-only cursor over the words. It keeps a reference, so the vector must outlive it and
// stay unchanged. next does not check for the end: call done first, or use value, which does.
class CArgs {
public:
    explicit CArgs(const std::vector<std::string>& a) : args(a) {}
    bool done() const { return at >= args.size(); }
    const std::string& next() { return args[at++]; }
    // Takes the following word whatever it looks like. That lets "--wheel 10,20,-3" or a negative
    // number through, but also means "--state --loop" reads "--loop" as the file name.
    const std::string& value(const std::string& option) {
        if (done()) throw CUsageError(option + " needs a value");
        return next();
    }

private:
    const std::vector<std::string>& args;
    std::size_t at = 0;
};

// Matches exactly, including case; shared by render and edit.
CHostTransport::Mode transportMode(const std::string& v) {
    if (v == "playing") return CHostTransport::kPlaying;
    if (v == "stopped") return CHostTransport::kStopped;
    if (v == "none") return CHostTransport::kNone;
    throw CUsageError("--transport takes playing, stopped or none, not '" + v + "'");
}

// Options may come in any order. Repeating a single-valued one overwrites the earlier value, while
// --param and --loop add to their lists. Checks that involve several options or a missing one
// therefore wait until the loop has ended.
void parseRender(CCommandLine& c, CArgs& a) {
    while (!a.done()) {
        const std::string option = a.next();
        if (option == "-o" || option == "--output") {
            c.output = a.value(option);
        } else if (option == "--tempo") {
            c.tempo = number(option, a.value(option), 1.0, 999.0);
        } else if (option == "--bars") {
            c.bars = number(option, a.value(option), 0.0, 100000.0);
            // number accepts its lower limit, so zero has to be turned away separately.
            if (*c.bars <= 0.0) throw CUsageError("--bars must be more than 0");
        } else if (option == "--seconds") {
            c.seconds = number(option, a.value(option), 0.0, 86400.0);
            if (*c.seconds <= 0.0) throw CUsageError("--seconds must be more than 0");
        } else if (option == "--rate") {
            c.sampleRate = std::uint32_t(integer(option, a.value(option), 8000, 768000));
        } else if (option == "--block") {
            c.blockSize = std::int32_t(integer(option, a.value(option), 1, 65536));
        } else if (option == "--bits") {
            const std::string v = a.value(option);
            if (v == "16")
                c.format = WavSampleFormat::kPcm16;
            else if (v == "24")
                c.format = WavSampleFormat::kPcm24;
            else if (v == "32f")
                c.format = WavSampleFormat::kFloat32;
            else
                throw CUsageError("--bits takes 16, 24 or 32f, not '" + v + "'");
        } else if (option == "--param") {
            const std::string v = a.value(option);
            // Splits at the first '=': "3=0.5" sets index 3 to 0.5. An empty side, as in "3=" or
            // "=0.5", is refused by the number checks below.
            const auto eq = v.find('=');
            if (eq == std::string::npos) throw CUsageError("--param takes INDEX=VALUE, not '" + v + "'");
            // The upper limit is 1048576. It bounds the text only; the index is not compared with
            // the plugin's parameter count here.
            const auto index = std::int32_t(integer("--param index", v.substr(0, eq), 0, 1 << 20));
            const auto value = float(number("--param value", v.substr(eq + 1), 0.0, 1.0));
            c.parameters.emplace_back(index, value);
        } else if (option == "--loop") {
            c.loops.push_back(vornix_loops::parseAssignment(a.value(option)));
        } else if (option == "--midi") {
            c.midiFile = a.value(option);
        } else if (option == "--state") {
            c.stateFile = a.value(option);
        } else if (option == "--save-state") {
            c.saveStateFile = a.value(option);
            fxFileIsBank(c.saveStateFile);
        } else if (option == "--transport") {
            c.transport = transportMode(a.value(option));
        } else {
            throw CUsageError("unknown render option '" + option + "'");
        }
    }
    // Catches an empty name after -o as well as a missing option.
    if (c.output.empty()) throw CUsageError("render needs -o OUT.wav");
    // Both are optionals, so this sees what was actually typed and not a default length.
    if (c.bars && c.seconds) throw CUsageError("give --bars or --seconds, not both");
}

// Everything after the first comma is read as Y, so "10,20,5" is refused because "20,5" is not a
// number. Fractions are accepted and cut off: "10.7,20" clicks at 10,20. The click flag keeps its
// default here, whereas the other input builders clear it.
CCommandLine::Input clickAt(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) throw CUsageError("--click needs X,Y, not '" + text + "'");
    CCommandLine::Input in;
    in.x = int(number("--click", text.substr(0, comma), 0, 4096));
    in.y = int(number("--click", text.substr(comma + 1), 0, 4096));
    return in;
}

// The fields of a comma-separated value, empty ones included.
std::vector<std::string> commaParts(const std::string& text) {
    // The result has at least one entry: an empty text gives one empty field, and "10,20," gives
    // three, the last one empty. Callers rely on this when they check the count and index the
    // parts.
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

// "100,50,-3,shift" becomes x 100, y 50, three notches down with Shift held. The number of fields
// is checked before any is indexed, and a fourth field other than "shift" is an error.
CCommandLine::Input wheelAt(const std::string& text) {
    const std::string usage = "--wheel needs X,Y,NOTCHES or X,Y,NOTCHES,shift, not '" + text + "'";
    const std::vector<std::string> parts = commaParts(text);
    if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && parts[3] != "shift"))
        throw CUsageError(usage);
    CCommandLine::Input in;
    in.click = false;
    in.x = int(number("--wheel", parts[0], 0, 4096));
    in.y = int(number("--wheel", parts[1], 0, 4096));
    // Read with integer, so half a notch is refused instead of being cut to zero.
    in.wheel = int(integer("--wheel", parts[2], -100, 100));
    if (in.wheel == 0) throw CUsageError("--wheel needs a turn of at least one notch, not '" + text + "'");
    in.shift = parts.size() == 4;
    return in;
}

// Serves --drag and --drop, which share one syntax and differ only in the drop flag set at the
// end. "10,20,a.wav,b.wav" yields the point 10,20 and two files. A comma always separates, so a
// path containing one would be split into two names.
CCommandLine::Input filesAt(const std::string& option, const std::string& text) {
    const std::vector<std::string> parts = commaParts(text);
    if (parts.size() < 3) throw CUsageError(option + " needs X,Y,FILE[,FILE...], not '" + text + "'");
    CCommandLine::Input in;
    in.click = false;
    in.x = int(number(option, parts[0], 0, 4096));
    in.y = int(number(option, parts[1], 0, 4096));
    for (std::size_t i = 2; i < parts.size(); ++i) {
        // A doubled or trailing comma ends up here, as in "10,20,a.wav,".
        if (parts[i].empty()) throw CUsageError(option + " has an empty file name in '" + text + "'");
        in.files.push_back(parts[i]);
    }
    in.drop = option == "--drop";
    return in;
}

// Key codes of the editor's window tree (platform/gui/view.h).
CCommandLine::Input keyNamed(const std::string& name) {
    // Codes below 0x100 are the ASCII values of those keys. The keys without a character start at
    // 0x100, above any code the single-character branch below can return, so the two ranges cannot
    // collide.
    static const std::pair<const char*, int> named[] = {
        {"tab", 9},        {"enter", 13},   {"escape", 27},    {"backspace", 8},    {"space", 32},
        {"delete", 0x100}, {"left", 0x101}, {"right", 0x102},  {"up", 0x103},       {"down", 0x104},
        {"home", 0x105},   {"end", 0x106},  {"pageup", 0x107}, {"pagedown", 0x108},
    };
    CCommandLine::Input in;
    in.click = false;
    for (const auto& [n, code] : named)
        if (name == n) {
            in.key = code;
            return in;
        }
    // Printable ASCII without the space, which has to be given by name. The character is its own
    // code, so "a" gives 97 and "A" gives 65. A UTF-8 character outside ASCII takes several bytes
    // and fails the size test.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        in.key = name[0];
        return in;
    }
    throw CUsageError("--key takes one character or a key name, not '" + name + "'");
}

// The input options all append to c.inputs, so "--click 5,5 --key tab --click 9,9" is stored in
// just that order. The other options except --loop hold one value, and the last one given wins.
void parseScreenshot(CCommandLine& c, CArgs& a) {
    while (!a.done()) {
        const std::string option = a.next();
        if (option == "-o" || option == "--output")
            c.output = a.value(option);
        else if (option == "--state")
            c.stateFile = a.value(option);
        else if (option == "--loop")
            c.loops.push_back(vornix_loops::parseAssignment(a.value(option)));
        else if (option == "--splash")
            c.splash = true;
        else if (option == "--play-seconds")
            c.playSeconds = number("--play-seconds", a.value(option), 0.0, 600.0);
        else if (option == "--click")
            c.inputs.push_back(clickAt(a.value(option)));
        else if (option == "--key")
            c.inputs.push_back(keyNamed(a.value(option)));
        else if (option == "--wheel")
            c.inputs.push_back(wheelAt(a.value(option)));
        else if (option == "--drag" || option == "--drop")
            c.inputs.push_back(filesAt(option, a.value(option)));
        else if (option == "--zoom")
            c.zoom = int(integer(option, a.value(option), 50, 400));
        else
            throw CUsageError("unknown screenshot option '" + option + "'");
    }
    if (c.output.empty()) throw CUsageError("screenshot needs -o PANEL.png");
}

// Nothing is mandatory here, so a bare plugin path is a complete edit command. Of the input
// options only --click is accepted, and --seconds may be 0, unlike in render.
void parseEdit(CCommandLine& c, CArgs& a) {
    while (!a.done()) {
        const std::string option = a.next();
        if (option == "--state") {
            c.stateFile = a.value(option);
        } else if (option == "--loop") {
            c.loops.push_back(vornix_loops::parseAssignment(a.value(option)));
        } else if (option == "--tempo") {
            c.tempo = number(option, a.value(option), 1.0, 999.0);
        } else if (option == "--seconds") {
            c.seconds = number(option, a.value(option), 0.0, 86400.0);
        } else if (option == "--transport") {
            c.transport = transportMode(a.value(option));
        } else if (option == "--click") {
            c.inputs.push_back(clickAt(a.value(option)));
        } else if (option == "--picture") {
            c.pictureFile = a.value(option);
        } else if (option == "--zoom") {
            c.zoom = int(integer(option, a.value(option), 50, 400));
        } else {
            throw CUsageError("unknown edit option '" + option + "'");
        }
    }
}

} // namespace

const char* usageText() {
    return kUsage;
}

CCommandLine CCommandLine::parse(const std::vector<std::string>& args) {
    CCommandLine c;
    if (args.empty()) throw CUsageError("no command given");
    const std::string& command = args[0];
    // Returns the object as constructed, with no command or plugin set, and ignores any words that
    // follow.
    if (command == "--help" || command == "-h" || command == "help") return c;
    // The words after the command. This copy lives until parse returns, as the CArgs cursors that
    // refer to it require.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "compare") {
        c.command = kCompare;
        std::vector<std::string> files;
        CArgs a(rest);
        while (!a.done()) {
            const std::string option = a.next();
            if (option == "--tolerance")
                c.tolerance = number(option, a.value(option), 0.0, 2.0);
            else if (option.size() > 1 && option[0] == '-')
                throw CUsageError("unknown compare option '" + option + "'");
            else
                files.push_back(option);
        }
        // Counted after the loop, so --tolerance may stand before, between or after the two names.
        if (files.size() != 2) throw CUsageError("compare needs two WAV files");
        c.compareA = files[0];
        c.compareB = files[1];
        return c;
    }
    if (command == "info")
        c.command = kInfo;
    else if (command == "render")
        c.command = kRender;
    else if (command == "validate")
        c.command = kValidate;
    else if (command == "screenshot")
        c.command = kScreenshot;
    else if (command == "edit")
        c.command = kEdit;
    else
        throw CUsageError("unknown command '" + command + "'");
    // The path has to come first, ahead of the options. A name that itself begins with a dash must
    // be written with a directory, such as ./-name.
    if (rest.empty() || rest[0].empty() || rest[0][0] == '-')
        throw CUsageError(command + " needs a PLUGIN path");
    c.plugin = rest[0];
    CArgs a(rest);
    // Steps past the plugin path stored above; otherwise the option parsers would reject it as an
    // unknown option.
    a.next();
    if (c.command == kRender) {
        parseRender(c, a);
    } else if (c.command == kScreenshot) {
        parseScreenshot(c, a);
    } else if (c.command == kEdit) {
        // Reached by info and validate, which have no options.
        parseEdit(c, a);
    } else if (!a.done()) {
        throw CUsageError(command + " takes only the PLUGIN path, not '" + a.next() + "'");
    }
    return c;
}

// An explicit length in seconds wins; otherwise bars, or 4 when not given, are turned into time at
// four beats a bar. Four bars at 120 bpm are 16 beats, or 8 seconds, which makes 352800 frames at
// 44100 Hz. The parsers keep tempo at 1 or more, so the division cannot meet zero.
std::uint64_t CCommandLine::renderFrames() const {
    const double length = seconds ? *seconds : (bars ? *bars : 4.0) * 4.0 * 60.0 / tempo;
    // Rounded, because truncation would lose a frame whenever the product lands just below a whole
    // number.
    return std::uint64_t(std::llround(length * double(sampleRate)));
}
