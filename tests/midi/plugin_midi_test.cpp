// MIDI through the plug-in object as a host sends it: processEvents, then
// the audio block that applies the events.
#include "engine/block_context.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using vxtest::EventList;

using vxtest::quietHost;

// The engine reference points into the plug-in, so the plug-in has to be declared first.
// GoogleTest builds a new fixture for each test, and every test starts with no note held and the
// pedal up.
class PluginMidi : public ::testing::Test {
protected:
    CVstPlugin plugin{quietHost};
    CEngine& engine = plugin.getEngine();
    std::vector<float> left = std::vector<float>(64), right = std::vector<float>(64);

    // Passes the list first and then runs the block that plays it, while the caller's list is
    // still alive. Without a list processEvents is not called at all, so only carried events can
    // take effect. The buffers hold 64 samples, which is the upper limit for frames.
    void block(EventList* list, std::int32_t frames = 64) {
        if (list) plugin.processEvents(list->events());
        float* outs[2] = {left.data(), right.data()};
        plugin.processReplacing(nullptr, outs, frames);
    }
    // Asks for the gate as the next block would find it, from the note and pedal state the last
    // block left behind. A context of its own keeps the question apart from the plug-in's
    // processing.
    bool gate() {
        CBlockContext c;
        return engine.beginChainBlock(c, false).gateOpen;
    }
};

// Key 10 is the lowest one that is not a slot note. The event on frame 3 applies at sample 4, well
// inside the block, so the written step and the held note can be checked right after it. The
// note-off ends the hold; -1 means that no note is held.
TEST_F(PluginMidi, Note10WritesTheSequenceAndHoldsUntilItsNoteOff) {
    EventList on;
    on.note(3, 10, 100);
    block(&on);
    EXPECT_EQ(engine.sequencer.step(0), 10);
    EXPECT_EQ(engine.sequencer.heldNote(), 10);
    EXPECT_TRUE(engine.noteDown());
    EventList off;
    off.noteOff(0, 10);
    block(&off);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
    EXPECT_FALSE(engine.noteDown());
}

TEST_F(PluginMidi, EventsPassedBeforeASuspendAreNotReadAfterIt) {
    {
        // The host's list is gone once it suspends the plug-in.
        auto list = std::make_unique<EventList>();
        // The list is on the heap and freed at the end of this scope, so reading it after the
        // pause would touch freed memory, which a memory checker reports even when the values
        // still look right.
        list->note(3, 10, 100);
        plugin.processEvents(list->events());
        plugin.suspend();
    }
    plugin.resume();
    block(nullptr);
    // 60 is what an untouched step holds, so the note was not written anywhere at the start of the
    // sequence.
    EXPECT_EQ(engine.sequencer.step(0), 60);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);

    // Carried from the block before the pause: stale once it is over.
    EventList last;
    // Frame 63 is the last of 64, so the note is due at the next block's first sample and only
    // exists as a carried copy when the pause begins. Dropping the host's list alone would not be
    // enough; the carry has to go too.
    last.note(63, 10, 100);
    block(&last);
    plugin.suspend();
    plugin.resume();
    block(nullptr);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
}

TEST_F(PluginMidi, SlotNotesNeverReachTheSequence) {
    EventList list;
    // Covers a note-on, a note-off and a note-on with velocity 0, because each of these takes its
    // own way through the status check and has to be caught before the sequence sees it.
    list.note(0, 3, 100).noteOff(1, 3).note(2, 9, 0);
    block(&list);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
    for (int s = 0; s < 128; ++s) ASSERT_EQ(engine.sequencer.step(s), 60);
}

// The gate is closed before the first pedal message, so the later open state can only come from
// the pedal. Each check follows a finished block, since the gate is decided at a block's start and
// not at the event's sample.
TEST_F(PluginMidi, ThePedalOpensAndClosesTheGateInPlaybackMode2) {
    engine.playbackMode = CEngine::kSustainPedal;
    EXPECT_FALSE(gate());
    EventList down;
    down.controller(0, 64, 127);
    block(&down);
    EXPECT_TRUE(engine.sustainPedalDown.load());
    EXPECT_TRUE(gate());
    EventList up;
    up.controller(10, 64, 0);
    block(&up);
    EXPECT_FALSE(engine.sustainPedalDown.load());
    EXPECT_FALSE(gate());
}

TEST_F(PluginMidi, AHeldNoteOpensTheGateInPlaybackMode0) {
    engine.playbackMode = CEngine::kNotesDown;
    EXPECT_FALSE(gate());
    EventList on;
    on.note(0, 60, 90);
    block(&on);
    EXPECT_TRUE(gate());
    EventList off;
    // Velocity 0 makes this note-on a note-off, so the gate closes through the running-status form
    // that many keyboards send.
    off.note(0, 60, 0);
    block(&off);
    EXPECT_FALSE(gate());
}

// The bend is sent at both ends of its range, fully up and fully down, so a handler that used it
// would move the current value away from 60/128 or write a step.
TEST_F(PluginMidi, PitchBendAndChannelPressureChangeNothing) {
    EventList list;
    list.add(vxtest::midiEvent(0, 0xE0, 0x7F, 0x7F))
        .add(vxtest::midiEvent(1, 0xD0, 0x40, 0))
        .add(vxtest::midiEvent(2, 0xE5, 0, 0));
    block(&list);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
    EXPECT_FALSE(engine.sustainPedalDown.load());
    EXPECT_FLOAT_EQ(engine.sequencer.get(), 60.0f / 128.0f);
    for (int s = 0; s < 128; ++s) ASSERT_EQ(engine.sequencer.step(s), 60);
}

// An event applies at the sample after its frame. Frame 15 of 16 gives sample 16, the first of the
// next block, so the note is not yet held after its own block. Frame 14 gives sample 15, which
// still belongs to the same block.
TEST_F(PluginMidi, AnEventOnTheLastFrameOfTheBlockTakesEffectInTheNextBlock) {
    EventList last;
    last.note(15, 70, 100);
    block(&last, 16);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
    block(nullptr, 16);
    EXPECT_EQ(engine.sequencer.heldNote(), 70);
    EventList beforeLast;
    beforeLast.noteOff(14, 70);
    block(&beforeLast, 16);
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
}

// A block that does not run (audio held for an exchange, no output buffers)
// copies its list's events on to the next block, which plays them; a
// bypassed instrument hears no notes at all. Either way the host's list,
// gone after its block, is never read again.
TEST_F(PluginMidi, AListSeenByABlockThatDidNotRunIsCarriedUnlessBypassed) {
    struct Case {
        const char* what;
        // Runs the one block that does not play its events and puts the plug-in back to normal
        // before returning, so the block after it is an ordinary one. The lambdas capture nothing
        // and therefore convert to this plain function pointer.
        void (*skip)(CVstPlugin&, float**);
        int held;
    };
    const Case cases[] = {
        {"audio held",
         [](CVstPlugin& p, float** outs) {
             p.getEngine().handshake.holdAndWait();
             p.processReplacing(nullptr, outs, 64);
             p.getEngine().handshake.release();
         },
         70},
        {"bypassed",
         [](CVstPlugin& p, float** outs) {
             p.setBypass(true);
             p.processReplacing(nullptr, outs, 64);
             p.setBypass(false);
         },
         -1},
        {"no output buffers", [](CVstPlugin& p, float**) { p.processReplacing(nullptr, nullptr, 64); }, 70},
    };
    for (const Case& c : cases) {
        // A new plug-in for each case, as a note held from one case would hide a lost event in the
        // next.
        CVstPlugin p(quietHost);
        float* outs[2] = {left.data(), right.data()};
        {
            EventList list;
            list.note(0, 70, 100);
            p.processEvents(list.events());
            c.skip(p, outs);
        }
        // No list is passed and the first one is already destroyed, so a held note 70 can only
        // come from a copy made during the skipped block.
        p.processReplacing(nullptr, outs, 64);
        EXPECT_EQ(p.getEngine().sequencer.heldNote(), c.held) << c.what;
    }
}

// process adds to the output buffers where processReplacing overwrites them. Hosts may use either
// call, so both have to take the pending events.
TEST_F(PluginMidi, TheAccumulatingCallAppliesEventsToo) {
    EventList on;
    on.note(0, 50, 100);
    plugin.processEvents(on.events());
    float* outs[2] = {left.data(), right.data()};
    plugin.process(nullptr, outs, 64);
    EXPECT_EQ(engine.sequencer.heldNote(), 50);
}

} // namespace

namespace {

// Patterns are numbered row by row with five to a row: 7 is x 2, y 1, since 1 * 5 + 2 = 7. The
// last one is 24, which makes 25 the first number out of range, and it must leave pattern 7
// selected.
TEST_F(PluginMidi, AProgramChangeSelectsItsPatternAndOneBeyondTheGridDoesNothing) {
    EventList seven;
    seven.add(vxtest::midiEvent(0, 0xC3, 7, 0));
    block(&seven);
    EXPECT_EQ(engine.patterns.currentPattern(), 7);
    EXPECT_EQ(engine.patterns.currentX(), 2);
    EXPECT_EQ(engine.patterns.currentY(), 1);
    EventList beyond;
    beyond.add(vxtest::midiEvent(0, 0xC0, 25, 0));
    block(&beyond);
    EXPECT_EQ(engine.patterns.currentPattern(), 7);
}

} // namespace

namespace {

TEST_F(PluginMidi, Notes0To9ChooseTheirSlotOnOrOff) {
    struct Case {
        int status, key, velocity, slot;
    };
    // Each row names a different slot from the row before, so a message that is ignored leaves the
    // old index and fails. Slot 0 comes last for that reason: at the start it could not be told
    // from a default.
    const Case cases[] = {{0x90, 3, 100, 3}, {0x80, 7, 0, 7}, {0x91, 9, 0, 9}, {0x8F, 0, 64, 0}};
    for (const Case& c : cases) {
        EventList list;
        list.add(vxtest::midiEvent(0, c.status, c.key, c.velocity));
        block(&list);
        EXPECT_EQ(engine.loops.bank.currentIndex(), c.slot) << c.key;
    }
    EXPECT_EQ(engine.sequencer.heldNote(), -1);
}

} // namespace

namespace {

TEST_F(PluginMidi, RandomBytesAndFramesLeaveTheInstrumentInRange) {
    // A fixed seed makes a failure repeatable. Unsigned arithmetic wraps by definition, and the
    // shift drops the low bits, which repeat quickly in such a generator; it also leaves 24 bits,
    // so the int is never negative and % gives no negative result.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 8);
    };
    for (int b = 0; b < 200; ++b) {
        EventList list;
        const int n = next() % 40;
        for (int i = 0; i < n; ++i) {
            // Frames run from -8 to 71 while blocks are 1 to 64 long, so events fall before,
            // inside and beyond their block. About one record in ten gets a random type, and as
            // many a random size from 0 to 39.
            vst2::VstMidiEvent e =
                vxtest::midiEvent(next() % 80 - 8, next() & 0xFF, next() & 0xFF, next() & 0xFF);
            e.midiData[3] = static_cast<char>(next());
            if (next() % 10 == 0) e.type = next() % 8;
            if (next() % 10 == 0) e.byteSize = next() % 40;
            list.add(e);
        }
        block(&list, 1 + next() % 64);
    }
    // Data bytes were drawn from the full 0 to 255, so a step above 127 would mean that bit 7 was
    // not masked off.
    for (int s = 0; s < 128; ++s) {
        ASSERT_GE(engine.sequencer.step(s), 0);
        ASSERT_LE(engine.sequencer.step(s), 127);
    }
    EXPECT_GE(engine.sequencer.heldNote(), -1);
    EXPECT_LE(engine.sequencer.heldNote(), 127);
    const float v = engine.sequencer.get();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 127.0f / 128.0f);
}

} // namespace

namespace {

// An event takes effect from the sample after its frame; one on a block's
// last frame (every event of a one-frame block) is carried and takes effect
// at the next block's first sample, the same sample as in one larger block.
// Notes-down mode, so the gate follows the note.
TEST(PluginMidiBlockSizes, ANoteOnTheLastFrameTakesEffectAtTheNextBlocksStart) {
    struct Case {
        std::int32_t frames, offset;
    };
    // Offsets 0 of 1, 1 of 2, 2 of 3 and 63 of 64 are last frames; the others leave at least one
    // sample in the block for the event to apply at.
    const Case cases[] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {64, 0}, {64, 62}, {64, 63}};
    std::vector<float> left(64), right(64);
    float* outs[2] = {left.data(), right.data()};
    for (const bool noteOn : {true, false}) {
        for (const Case& c : cases) {
            // The note's state after the block holding the event and after
            // the one that follows it.
            auto run = [&](std::int32_t frames, std::int32_t leadIn, std::int32_t at) {
                auto plugin = std::make_unique<CVstPlugin>(quietHost);
                CEngine& engine = plugin->getEngine();
                engine.playbackMode = CEngine::kNotesDown;
                // A note-off needs a note to end. Frame 0 of a 64-frame block applies within that
                // block, so the key is down before the timed part starts.
                if (!noteOn) {
                    EventList hold;
                    hold.note(0, 60, 100);
                    plugin->processEvents(hold.events());
                    plugin->processReplacing(nullptr, outs, 64);
                }
                // The empty block ahead moves the event to absolute frame leadIn + at, the place
                // the comparison with one larger block uses.
                if (leadIn > 0) plugin->processReplacing(nullptr, outs, leadIn);
                EventList list;
                if (noteOn)
                    list.note(at, 60, 100);
                else
                    list.noteOff(at, 60);
                plugin->processEvents(list.events());
                plugin->processReplacing(nullptr, outs, frames);
                const bool afterFirst = engine.noteDown();
                plugin->processReplacing(nullptr, outs, frames);
                CBlockContext ctx;
                const bool gate = engine.beginChainBlock(ctx, false).gateOpen;
                // The gate must agree with the note state whichever way the event went; in this
                // mode nothing else is meant to decide it.
                EXPECT_EQ(gate, engine.noteDown());
                return std::make_pair(afterFirst, engine.noteDown());
            };
            const char* what = noteOn ? "note-on" : "note-off";
            const bool onLastFrame = c.offset == c.frames - 1;
            const auto [first, second] = run(c.frames, c.frames, c.offset);
            // first == noteOn means that the event has applied, for both kinds: a note-on leaves
            // the key down, a note-off leaves it up. With blocks of 3, frame 1 applies at sample 2
            // and counts, while frame 2 is due at sample 3 and leaves the old state.
            EXPECT_EQ(first == noteOn, !onLastFrame)
                << what << ", blocks of " << c.frames << ", frame " << c.offset;
            EXPECT_EQ(second, noteOn) << what << ", blocks of " << c.frames << ", frame " << c.offset;
            // The same absolute time inside one larger block.
            if (c.frames + c.offset < 63) {
                EXPECT_EQ(run(64, 0, c.frames + c.offset).first, noteOn)
                    << what << " at " << c.frames + c.offset;
            }
        }
    }
}

} // namespace
