/*
 * Pins down how the words of a command line turn into a CCommandLine. The first word picks the
 * command, which decides the options that may follow; parse either returns the filled object or
 * throws CUsageError with a reason. File names such as p.so are only compared as text here. The
 * tests cover full sets of options, defaults, refusals and the order in which inputs for the
 * editor are kept.
 */
#include "host/command_line.h"
#include "host/host_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, RenderTakesEveryOption) {
    // The tempo, length, rate, block size, format and transport all differ from the defaults
    // checked in the next test, so an option that was read but not stored would show.
    const CCommandLine c = CCommandLine::parse(
        {"render",  "p.so",         "-o",      "out.wav",     "--tempo", "97.5",   "--bars",
         "8",       "--rate",       "48000",   "--block",     "2027",    "--bits", "32f",
         "--param", "3=0.25",       "--param", "51=1",        "--midi",  "a.mid",  "--state",
         "s.fxb",   "--save-state", "t.fxp",   "--transport", "stopped"});
    EXPECT_EQ(c.command, CCommandLine::kRender);
    EXPECT_EQ(c.plugin, "p.so");
    EXPECT_EQ(c.output, "out.wav");
    EXPECT_EQ(c.tempo, 97.5);
    EXPECT_EQ(c.bars, 8.0);
    EXPECT_EQ(c.sampleRate, 48000u);
    EXPECT_EQ(c.blockSize, 2027);
    EXPECT_EQ(c.format, WavSampleFormat::kFloat32);
    // A repeated --param adds a pair instead of replacing the earlier one, and the pairs stay in
    // the order given.
    const std::vector<std::pair<std::int32_t, float>> params = {{3, 0.25f}, {51, 1.0f}};
    EXPECT_EQ(c.parameters, params);
    EXPECT_EQ(c.midiFile, "a.mid");
    EXPECT_EQ(c.stateFile, "s.fxb");
    EXPECT_EQ(c.saveStateFile, "t.fxp");
    EXPECT_EQ(c.transport, CHostTransport::kStopped);
}

TEST(CommandLine, DefaultsAndTheRenderLength) {
    struct Case {
        Args extra;
        std::uint64_t frames;
    };
    // A bar counts four beats, so the default is 16 beats * 60 / 120 = 8 s, times 44100 = 352800
    // frames. In the second case 8 beats * 60 / 90 * 44100 gives exactly 235200, although the
    // seconds are not a round number. In the last one 0.00001 s is 0.441 of a frame, which yields
    // none.
    const Case cases[] = {
        {{}, 352800},                               // 4 bars at 120 bpm, 44100 Hz: 8 s
        {{"--bars", "2", "--tempo", "90"}, 235200}, // 8 beats at 90: 5.333 s
        {{"--seconds", "1.5", "--rate", "48000"}, 72000},
        {{"--seconds", "0.00001"}, 0},
    };
    for (const Case& c : cases) {
        // These are the words render can't do without; each case appends its own options to them.
        Args args = {"render", "p.so", "-o", "x.wav"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CCommandLine line = CCommandLine::parse(args);
        EXPECT_EQ(line.renderFrames(), c.frames) << (c.extra.empty() ? "defaults" : c.extra[0]);
    }
    const CCommandLine d = CCommandLine::parse({"render", "p.so", "-o", "x.wav"});
    EXPECT_EQ(d.blockSize, 512);
    EXPECT_EQ(d.format, WavSampleFormat::kPcm16);
    EXPECT_EQ(d.transport, CHostTransport::kPlaying);
}

TEST(CommandLine, BadArgumentsGiveAReason) {
    // The message is a fragment that has to occur somewhere in the error text, so the wording
    // around it may change without breaking a case.
    struct Case {
        Args args;
        const char* message;
    };
    // A number has to use up its whole word, so 120x fails. nan needs a check of its own kind,
    // since every ordered comparison with it is false and a test for too small or too large would
    // let it pass. Options belong to commands: edit takes --click but neither --wheel nor --drop,
    // and screenshot refuses --tempo. --bars and --seconds both set the length, so giving both is
    // an error and neither one wins.
    const Case cases[] = {
        {{}, "no command"},
        {{"play", "p.so"}, "unknown command"},
        {{"info"}, "needs a PLUGIN"},
        {{"info", "p.so", "extra"}, "takes only the PLUGIN"},
        {{"validate", "--fast"}, "needs a PLUGIN"},
        {{"render", "p.so"}, "needs -o"},
        {{"render", "p.so", "-o"}, "-o needs a value"},
        {{"render", "p.so", "-o", "x.wav", "--loud"}, "unknown render option"},
        {{"render", "p.so", "-o", "x.wav", "--tempo", "fast"}, "--tempo needs a number"},
        {{"render", "p.so", "-o", "x.wav", "--tempo", "0"}, "--tempo needs a number"},
        {{"render", "p.so", "-o", "x.wav", "--tempo", "120x"}, "--tempo needs a number"},
        {{"render", "p.so", "-o", "x.wav", "--tempo", "nan"}, "--tempo needs a number"},
        {{"render", "p.so", "-o", "x.wav", "--bars", "0"}, "--bars must be more than 0"},
        {{"render", "p.so", "-o", "x.wav", "--bars", "2", "--seconds", "3"}, "not both"},
        {{"render", "p.so", "-o", "x.wav", "--rate", "44100.5"}, "--rate needs a whole number"},
        {{"render", "p.so", "-o", "x.wav", "--block", "0"}, "--block needs a whole number"},
        {{"render", "p.so", "-o", "x.wav", "--block", "-5"}, "--block needs a whole number"},
        {{"render", "p.so", "-o", "x.wav", "--bits", "8"}, "--bits takes 16, 24 or 32f"},
        {{"render", "p.so", "-o", "x.wav", "--param", "3"}, "INDEX=VALUE"},
        {{"render", "p.so", "-o", "x.wav", "--param", "3=1.5"}, "--param value needs a number"},
        {{"render", "p.so", "-o", "x.wav", "--param", "-1=0.5"}, "--param index needs a whole number"},
        {{"render", "p.so", "-o", "x.wav", "--save-state", "s.wav"}, "must end in .fxb"},
        {{"render", "p.so", "-o", "x.wav", "--transport", "paused"}, "--transport takes"},
        {{"compare", "a.wav"}, "two WAV files"},
        {{"compare", "a.wav", "b.wav", "--tolerance", "-1"}, "--tolerance needs a number"},
        {{"compare", "a.wav", "b.wav", "--exact"}, "unknown compare option"},
        {{"screenshot", "p.so"}, "needs -o PANEL.png"},
        {{"screenshot", "p.so", "-o", "x.png", "--tempo", "90"}, "unknown screenshot option"},
        {{"edit", "p.so", "--bars", "2"}, "unknown edit option"},
        {{"edit", "p.so", "--seconds", "-1"}, "--seconds needs a number"},
        {{"screenshot", "p.so", "-o", "x.png", "--play-seconds", "-1"}, "--play-seconds needs a number"},
        {{"screenshot", "p.so", "-o", "x.png", "--click", "10"}, "--click needs X,Y"},
        {{"screenshot", "p.so", "-o", "x.png", "--click", "10,-3"}, "--click needs a number"},
        {{"screenshot", "p.so", "-o", "x.png", "--key", "f13"}, "--key takes one character or a key name"},
        {{"edit", "p.so", "--click", "a,b"}, "--click needs a number"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "10,20"}, "--wheel needs X,Y,NOTCHES"},
        {{"screenshot", "p.so", "-o", "x.png", "--zoom", "20"}, "--zoom needs a whole number from 50 to 400"},
        {{"edit", "p.so", "--zoom", "1.5"}, "--zoom needs a whole number"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "10,20,3,ctrl"}, "--wheel needs X,Y,NOTCHES"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "10,20,1.5"}, "--wheel needs a whole number"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "10,20,101"}, "--wheel needs a whole number"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "10,20,0"}, "at least one notch"},
        {{"screenshot", "p.so", "-o", "x.png", "--wheel", "-1,20,2"}, "--wheel needs a number"},
        {{"edit", "p.so", "--wheel", "1,2,3"}, "unknown edit option"},
        {{"screenshot", "p.so", "-o", "x.png", "--drop", "10,20"}, "--drop needs X,Y,FILE"},
        {{"screenshot", "p.so", "-o", "x.png", "--drag", "10,20,a.wav,"}, "--drag has an empty file name"},
        {{"screenshot", "p.so", "-o", "x.png", "--drop", "x,20,a.wav"}, "--drop needs a number"},
        {{"edit", "p.so", "--drop", "1,2,a.wav"}, "unknown edit option"},
    };
    for (const Case& c : cases) {
        try {
            CCommandLine::parse(c.args);
            // Getting here means parse returned without throwing. ADD_FAILURE records that and
            // goes on, so one run reports every wrongly accepted case. An exception of another
            // type isn't caught below and ends the test as a failure.
            ADD_FAILURE() << "accepted: " << (c.args.empty() ? "(nothing)" : c.args.back());
        } catch (const CUsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, ScreenshotAndEditTakeTheirOptions) {
    const CCommandLine shot = CCommandLine::parse(
        {"screenshot", "p.so", "-o", "x.png", "--state", "s.fxb", "--loop", "3=l.wav", "--splash"});
    EXPECT_EQ(shot.command, CCommandLine::kScreenshot);
    EXPECT_EQ(shot.output, "x.png");
    EXPECT_EQ(shot.stateFile, "s.fxb");
    // The assert has to stop the test on a wrong size, because the next line indexes the vector.
    ASSERT_EQ(shot.loops.size(), 1u);
    EXPECT_EQ(shot.loops[0].first, 3);
    EXPECT_TRUE(shot.splash);
    const CCommandLine edit = CCommandLine::parse(
        {"edit", "p.so", "--tempo", "90", "--seconds", "2.5", "--transport", "stopped", "--loop", "0=l.wav"});
    EXPECT_EQ(edit.command, CCommandLine::kEdit);
    EXPECT_EQ(edit.tempo, 90.0);
    ASSERT_TRUE(edit.seconds.has_value());
    EXPECT_EQ(*edit.seconds, 2.5);
    EXPECT_EQ(edit.transport, CHostTransport::kStopped);
    // Without --seconds the value is absent, which a caller can tell apart from a given length.
    EXPECT_FALSE(CCommandLine::parse({"edit", "p.so"}).seconds.has_value());
}

TEST(CommandLine, ClicksKeysWheelsAndDropsKeepTheirOrder) {
    // Clicks and keys go into one list, so a click followed by three keys can be replayed in just
    // that order. Separate lists would lose it.
    const CCommandLine shot = CCommandLine::parse({"screenshot", "p.so", "-o", "x.png", "--click", "315,16",
                                                   "--key", "down", "--key", "z", "--key", "enter"});
    ASSERT_EQ(shot.inputs.size(), 4u);
    EXPECT_TRUE(shot.inputs[0].click);
    EXPECT_EQ(shot.inputs[0].x, 315);
    EXPECT_EQ(shot.inputs[0].y, 16);
    EXPECT_FALSE(shot.inputs[1].click);
    EXPECT_EQ(shot.inputs[1].key, 0x104) << "the editor's code of the down arrow";
    // A single character stands for its own code, while named keys map to codes: enter is 13, the
    // carriage return.
    EXPECT_EQ(shot.inputs[2].key, 'z');
    EXPECT_EQ(shot.inputs[3].key, 13);
    // The third number is the count of notches and its sign is the direction. A fourth part may
    // only be shift; the table above refuses ctrl.
    const CCommandLine turned =
        CCommandLine::parse({"screenshot", "p.so", "-o", "x.png", "--wheel", "219,246,-3", "--click", "5,5",
                             "--wheel", "7,8,2,shift"});
    ASSERT_EQ(turned.inputs.size(), 3u);
    EXPECT_FALSE(turned.inputs[0].click);
    EXPECT_EQ(turned.inputs[0].x, 219);
    EXPECT_EQ(turned.inputs[0].y, 246);
    EXPECT_EQ(turned.inputs[0].wheel, -3);
    EXPECT_FALSE(turned.inputs[0].shift);
    EXPECT_TRUE(turned.inputs[1].click);
    // A wheel input of 0 notches is refused by parse, so the 0 in a click can't be taken for a
    // turn.
    EXPECT_EQ(turned.inputs[1].wheel, 0);
    EXPECT_EQ(turned.inputs[2].wheel, 2);
    EXPECT_TRUE(turned.inputs[2].shift);
    // After X and Y the remaining parts are file names, one for the drag and two for the drop.
    // Both options fill the same fields, and only the drop flag tells whether the files are let
    // go.
    const CCommandLine dropped =
        CCommandLine::parse({"screenshot", "p.so", "-o", "x.png", "--drag", "566,124,/l/a.wav", "--drop",
                             "250,160,/l/a.wav,/l/b.WAV"});
    ASSERT_EQ(dropped.inputs.size(), 2u);
    EXPECT_FALSE(dropped.inputs[0].click);
    EXPECT_FALSE(dropped.inputs[0].drop) << "a drag holds the files over the point";
    EXPECT_EQ(dropped.inputs[0].x, 566);
    EXPECT_EQ(dropped.inputs[0].files, std::vector<std::string>{"/l/a.wav"});
    EXPECT_TRUE(dropped.inputs[1].drop);
    EXPECT_EQ(dropped.inputs[1].y, 160);
    EXPECT_EQ(dropped.inputs[1].files, (std::vector<std::string>{"/l/a.wav", "/l/b.WAV"}));
    const CCommandLine edit = CCommandLine::parse({"edit", "p.so", "--click", "1,2", "--picture", "w.png"});
    // edit shares the list of inputs with screenshot, though it accepts fewer kinds.
    ASSERT_EQ(edit.inputs.size(), 1u);
    EXPECT_EQ(edit.pictureFile, "w.png");
}

TEST(CommandLine, CompareAndHelp) {
    // The option stands between the two names to show that its place is free. The names fill
    // compareA and compareB in the order they come.
    const CCommandLine c = CCommandLine::parse({"compare", "a.wav", "--tolerance", "1e-6", "b.wav"});
    EXPECT_EQ(c.command, CCommandLine::kCompare);
    EXPECT_EQ(c.compareA, "a.wav");
    EXPECT_EQ(c.compareB, "b.wav");
    EXPECT_EQ(c.tolerance, 1e-6);
    EXPECT_EQ(CCommandLine::parse({"--help"}).command, CCommandLine::kHelp);
}

TEST(CommandLine, ScreenshotPlaysOnlyWhenAsked) {
    // 0 is the default and means no playing before the picture.
    EXPECT_EQ(CCommandLine::parse({"screenshot", "p.so", "-o", "x.png"}).playSeconds, 0.0);
    const CCommandLine c =
        CCommandLine::parse({"screenshot", "p.so", "-o", "x.png", "--play-seconds", "3.3"});
    EXPECT_EQ(c.command, CCommandLine::kScreenshot);
    EXPECT_EQ(c.playSeconds, 3.3);
}

TEST(CommandLine, ZoomIsSentOnlyWhenGiven) {
    // 0 lies outside the accepted range of 50 to 400, so it can stand for a zoom that was not
    // given.
    EXPECT_EQ(CCommandLine::parse({"screenshot", "p.so", "-o", "x.png"}).zoom, 0);
    EXPECT_EQ(CCommandLine::parse({"screenshot", "p.so", "-o", "x.png", "--zoom", "200"}).zoom, 200);
    EXPECT_EQ(CCommandLine::parse({"edit", "p.so", "--zoom", "150"}).zoom, 150);
}

} // namespace
