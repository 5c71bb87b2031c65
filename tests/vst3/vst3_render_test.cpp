// The module driven as a host drives it, next to the VST 2 library: the same
// state, notes, controllers and parameter changes must give the same samples.
#include "engine/engine.h"
#include "formats/vst2/abi.h"
#include "instrument/instrument.h"
#include "samples/loop_path_map.h"
#include "tests/support/library_host.h"
#include "tests/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace vst3;
using vst3test::EventList;
using vst3test::Instance;
using vst3test::ParameterChanges;

namespace {

constexpr double kTempo = 120.0;

// One MIDI message, placed by block number and by sample offset within that block. The three bytes
// are raw MIDI, with the channel in the low half of the status.
struct Midi {
    int block;
    int offset;
    std::uint8_t status, data1, data2;
};

// The index serves as the VST 2 parameter index and, unchanged, as the VST 3 ParamID, so both
// formats must number their parameters alike. The value is normalised, 0 to 1.
struct Change {
    int block;
    int offset;
    std::int32_t index;
    float value;
};

// Both renderers search the whole lists for every block, so entries of different blocks may stand
// in any order. With transport off, neither side is given a time.
struct Scenario {
    std::vector<Midi> midi;
    std::vector<Change> changes;
    int blocks = 60;
    bool transport = true;
};

struct Render {
    std::vector<float> left, right;

    // An empty render counts as silent too, so a host that failed to start does not pass for
    // sound. Both channels must have the same length, as the left one sets the range.
    bool silent() const {
        for (std::size_t i = 0; i < left.size(); ++i)
            if (left[i] != 0.0f || right[i] != 0.0f) return false;
        return true;
    }
};

// Full paths in the state: the libraries under test sit elsewhere than this
// program, so a path relative to it would not reach them.
struct FullPaths : CLoopPathMap {
    std::string saving(const std::string& path) const override { return path; }
    std::string restoring(const std::string& stored) const override { return stored; }
};

// The demo loop in slot 0, as a saved bank.
std::vector<std::uint8_t> demoState() {
    CInstrument instrument(nullptr, Instance::kRate, Instance::kBlock);
    const FullPaths paths;
    // The map has to be in place before saveState, or the loop's path would not be stored in full.
    instrument.setLoopPathMap(&paths);
    EXPECT_TRUE(instrument.engine().loops.bank.slot(0).loadLoop(VX_SOURCE_DIR "/examples/demo_loop.wav",
                                                                "demo_loop.wav"));
    return instrument.saveState(false);
}

// Eight notes, one every four blocks, each released two blocks later. For k = 5 the key is 48 + 25
// % 24 = 49, struck in block 20 at sample 188 with velocity 100 and released in block 22 at sample
// 166. The eight keys all differ, and the last release falls in block 30.
std::vector<Midi> notePattern() {
    std::vector<Midi> m;
    for (int k = 0; k < 8; ++k) {
        const auto key = std::uint8_t(48 + (k * 5) % 24);
        m.push_back({k * 4, 37 * k + 3, 0x90, key, std::uint8_t(60 + 8 * k)});
        m.push_back({k * 4 + 2, 101 + 13 * k, 0x80, key, 0});
    }
    return m;
}

// Song position in quarter notes: at 120 beats a minute, one second of samples gives 2.0.
double ppqAt(double samples) {
    return samples / Instance::kRate * kTempo / 60.0;
}

// Renders through the VST 2 library by cutting each block by hand, since setParameter carries no
// sample offset and acts on whatever is processed next. Rate, block size and state are set before
// the plug-in is switched on. If no effect can be created the result is empty, which
// firstDifference reports as a difference from any render that has samples.
Render renderVst2(const std::vector<std::uint8_t>& state, const Scenario& s) {
    using vxtest::LibraryHost;
    LibraryHost host(vxtest::pluginPath());
    EXPECT_TRUE(host.loaded());
    vst2::AEffect* e = host.create();
    EXPECT_NE(e, nullptr);
    Render out;
    if (!e) return out;
    LibraryHost::call(e, vst2::effOpen);
    LibraryHost::call(e, vst2::effSetSampleRate, 0, 0, nullptr, float(Instance::kRate));
    LibraryHost::call(e, vst2::effSetBlockSize, 0, Instance::kBlock);
    // effSetChunk takes a pointer to mutable data, so it gets a copy and the caller's state stays
    // as it was.
    std::vector<std::uint8_t> chunk = state;
    LibraryHost::call(e, vst2::effSetChunk, 0, vst2::iptr(chunk.size()), chunk.data());
    LibraryHost::call(e, vst2::effMainsChanged, 0, 1);
    LibraryHost::giveTime = s.transport;
    std::vector<float> l(Instance::kBlock), r(Instance::kBlock);
    for (int b = 0; b < s.blocks; ++b) {
        // Parts cut where a parameter changes, as the VST 3 side cuts its block.
        std::vector<int> cuts{0};
        // Offset 0 needs no cut of its own, because the list already begins with 0. One change at
        // sample 200 gives the cuts 0, 200 and kBlock, which is two parts.
        for (const Change& c : s.changes)
            if (c.block == b && c.offset > 0) cuts.push_back(c.offset);
        cuts.push_back(Instance::kBlock);
        std::sort(cuts.begin(), cuts.end());
        // Two changes at the same sample would otherwise leave a part of no samples between them.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
            const int start = cuts[p], end = cuts[p + 1];
            // Changes due at this part's first sample are set before it is processed, in list
            // order. A negative offset counts as 0.
            for (const Change& c : s.changes)
                if (c.block == b && std::max(c.offset, 0) == start) e->setParameter(e, c.index, c.value);
            std::vector<vst2::VstMidiEvent> midi;
            // The range includes its start but not its end, so a message exactly on a cut goes to
            // the later part. Offsets are counted from the part: sample 250 after a cut at 200
            // becomes deltaFrames 50.
            for (const Midi& m : s.midi)
                if (m.block == b && m.offset >= start && m.offset < end) {
                    vst2::VstMidiEvent v{};
                    v.type = vst2::kVstMidiType;
                    v.byteSize = sizeof v;
                    v.deltaFrames = m.offset - start;
                    v.midiData[0] = char(m.status);
                    v.midiData[1] = char(m.data1);
                    v.midiData[2] = char(m.data2);
                    midi.push_back(v);
                }
            // VstEvents ends in an array of pointers whose real length is numEvents. Adding one
            // pointer for each event to the size of the struct is enough whatever length the
            // struct itself declares.
            std::vector<std::uint8_t> list(sizeof(vst2::VstEvents) + midi.size() * sizeof(void*));
            auto* events = reinterpret_cast<vst2::VstEvents*>(list.data());
            events->numEvents = std::int32_t(midi.size());
            // The addresses are taken only once the vector is complete, as a later push_back could
            // move its elements. Both the events and the list live until the part has been
            // processed.
            for (std::size_t i = 0; i < midi.size(); ++i)
                events->events[i] = reinterpret_cast<vst2::VstEvent*>(&midi[i]);
            LibraryHost::call(e, vst2::effProcessEvents, 0, 0, events);
            const double position = double(b) * Instance::kBlock + start;
            LibraryHost::time = {};
            LibraryHost::time.samplePos = position;
            LibraryHost::time.sampleRate = Instance::kRate;
            // The position of the block and the length up to the part are converted separately and
            // added. This can round differently from ppqAt(position), and the renders are compared
            // bit by bit.
            LibraryHost::time.ppqPos = ppqAt(double(b) * Instance::kBlock) + ppqAt(start);
            LibraryHost::time.tempo = kTempo;
            // Bars are four quarter notes long, so position 9.5 gives a bar start of 8.0. It is
            // taken from the start of the block, as in renderVst3, even for later parts.
            LibraryHost::time.barStartPos = std::floor(ppqAt(double(b) * Instance::kBlock) / 4.0) * 4.0;
            LibraryHost::time.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid |
                                      vst2::kVstTempoValid | vst2::kVstBarsValid;
            float* outs[2] = {l.data(), r.data()};
            e->processReplacing(e, nullptr, outs, end - start);
            // Each part is written from the front of l and r, so only its own end - start samples
            // are appended.
            out.left.insert(out.left.end(), l.begin(), l.begin() + (end - start));
            out.right.insert(out.right.end(), r.begin(), r.begin() + (end - start));
        }
    }
    LibraryHost::call(e, vst2::effMainsChanged, 0, 0);
    LibraryHost::call(e, vst2::effClose);
    // The flag is static and shared by all users of LibraryHost, so it is set back to on.
    LibraryHost::giveTime = true;
    return out;
}

// Renders through the VST 3 module, passing every block whole. Notes and changes keep their sample
// offsets, and cutting the block is left to the plug-in.
Render renderVst3(const std::vector<std::uint8_t>& state, const Scenario& s) {
    // The module is declared before the instance so that it is destroyed after it; the plug-in's
    // code must still be loaded when its interfaces are released.
    vst3test::Module module(vst3test::modulePath());
    EXPECT_TRUE(module.loaded());
    Render out;
    Instance plugin(module.factory());
    EXPECT_NE(plugin.processor, nullptr);
    if (!plugin.processor) return out;
    vst3test::MemoryStream stream(state);
    // The instance is already active and processing at this point, whereas the VST 2 side loads
    // its state before being switched on.
    EXPECT_EQ(plugin.component->setState(&stream), kResultOk);
    void* mapping = nullptr;
    EXPECT_EQ(plugin.component->queryInterface(IMidiMapping::iid.data(), &mapping), kResultOk);
    auto* midiMapping = static_cast<IMidiMapping*>(mapping);
    for (int b = 0; b < s.blocks; ++b) {
        EventList events;
        ParameterChanges changes;
        for (const Midi& m : s.midi) {
            if (m.block != b) continue;
            // Masking drops the channel, so 0x93 is treated as 0x90.
            const int kind = m.status & 0xF0;
            ParamID id = 0;
            // Notes travel as events, with velocity 127 becoming 1.0. Controllers and program
            // changes have to be turned into parameter changes: the mapping names the parameter,
            // and the data byte is divided by 127. A program change has just one data byte, so
            // data1 is its value. A controller the plug-in does not map is left out.
            if (kind == 0x90)
                events.noteOn(m.offset, m.data1, float(m.data2) / 127.0f);
            else if (kind == 0x80)
                events.noteOff(m.offset, m.data1);
            else if (kind == 0xB0 &&
                     midiMapping->getMidiControllerAssignment(0, 0, CtrlNumber(m.data1), id) == kResultTrue)
                changes.add(id, m.offset, double(m.data2) / 127.0);
            else if (kind == 0xC0 &&
                     midiMapping->getMidiControllerAssignment(0, 0, kCtrlProgramChange, id) == kResultTrue)
                changes.add(id, m.offset, double(m.data1) / 127.0);
        }
        // Points enter a queue in list order, and VST 3 expects them by rising offset, so changes
        // to one parameter within a block must be listed that way.
        for (const Change& c : s.changes)
            if (c.block == b) changes.add(ParamID(c.index), c.offset, double(c.value));
        ProcessContext context{};
        // A host marks which fields of the context are filled in; these are the same four facts
        // that renderVst2 flags.
        context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTempoValid | ProcessContext::kBarPositionValid;
        context.sampleRate = Instance::kRate;
        context.projectTimeSamples = TSamples(b) * Instance::kBlock;
        context.projectTimeMusic = ppqAt(double(b) * Instance::kBlock);
        context.barPositionMusic = std::floor(context.projectTimeMusic / 4.0) * 4.0;
        context.tempo = kTempo;
        EXPECT_EQ(plugin.process(Instance::kBlock, &events, &changes, s.transport ? &context : nullptr),
                  kResultOk);
        out.left.insert(out.left.end(), plugin.left.begin(), plugin.left.end());
        out.right.insert(out.right.end(), plugin.right.begin(), plugin.right.end());
    }
    midiMapping->release();
    return out;
}

// First sample where the two differ, or -1.
long firstDifference(const Render& a, const Render& b) {
    // Renders of different length are reported as differing at sample 0, even if their common part
    // is equal.
    if (a.left.size() != b.left.size()) return 0;
    // The bytes are compared, not the values, so 0.0 and -0.0 count as different.
    for (std::size_t i = 0; i < a.left.size(); ++i)
        if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 ||
            std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0)
            return long(i);
    return -1;
}

} // namespace

TEST(Vst3Render, TheDemoStateWithNotesEqualsTheVst2RenderSampleForSample) {
    const auto state = demoState();
    Scenario s;
    s.midi = notePattern();
    const Render two = renderVst2(state, s);
    const Render three = renderVst3(state, s);
    ASSERT_EQ(three.left.size(), std::size_t(s.blocks) * Instance::kBlock);
    // Two silent renders would also be equal, so the comparison means something only if there is
    // sound.
    EXPECT_FALSE(three.silent());
    EXPECT_EQ(firstDifference(two, three), -1);
}

// A change inside the block takes effect at its own sample, not the block's start.
TEST(Vst3Render, ParameterChangesTakeEffectAtTheirSampleOffsets) {
    const auto state = demoState();
    Scenario s;
    s.midi = notePattern();
    // Every third block from 1 to 58 gets a change at a moving offset, from sample 201 to 258. In
    // block 4 the value is 4/7, about 0.571.
    for (int b = 1; b < s.blocks; b += 3) s.changes.push_back({b, 200 + b, 47, float(b % 7) / 7.0f});
    // Two changes to one parameter in the same block make a queue with two points, the first of
    // them on the block's first sample.
    s.changes.push_back({5, 0, 5, 0.8f});
    s.changes.push_back({5, 300, 5, 0.1f});
    const Render two = renderVst2(state, s);
    const Render three = renderVst3(state, s);
    EXPECT_FALSE(three.silent());
    EXPECT_EQ(firstDifference(two, three), -1);

    // Guards the comparison above: if these parameters could not be heard, equal renders would say
    // nothing about offsets.
    Scenario atStart = s;
    for (Change& c : atStart.changes) c.offset = 0;
    EXPECT_NE(firstDifference(renderVst3(state, atStart), three), -1) << "the offsets made no difference";
}

// Controllers (sustain pedal and the rest) and program changes come in as the
// hidden parameters IMidiMapping names and reach the instrument as the MIDI
// VST 2 gets.
TEST(Vst3Render, ControllersAndProgramChangesThroughMidiMappingPlayAsVst2Midi) {
    const auto state = demoState();
    Scenario s;
    s.midi = notePattern();
    // The sustain pedal goes down in block 1 and up in block 9, so the note-offs of blocks 2 and 6
    // arrive while it is held.
    s.midi.push_back({1, 10, 0xB0, 64, 127});
    s.midi.push_back({9, 40, 0xB0, 64, 0});
    s.midi.push_back({3, 77, 0xB0, 7, 30});
    s.midi.push_back({4, 5, 0xB0, 1, 90});
    // Program 2 is selected inside a block and program 0 on the first sample of a later one, which
    // covers both positions.
    s.midi.push_back({6, 250, 0xC0, 2, 0});
    s.midi.push_back({12, 0, 0xC0, 0, 0});
    const Render two = renderVst2(state, s);
    const Render three = renderVst3(state, s);
    EXPECT_EQ(firstDifference(two, three), -1);
    EXPECT_FALSE(three.silent());
}

// A parameter change cuts the block in parts; a note on the last sample of a
// part is carried into the next one and plays where it plays uncut.
TEST(Vst3Render, ANoteOnTheLastSampleOfAPartPlaysAsInAnUncutBlock) {
    const auto state = demoState();
    Scenario uncut;
    // The last note-off is in block 15, which leaves two more blocks for what follows it.
    uncut.blocks = 18;
    // Sets the parameter to 0.5 from the start, so that repeating 0.5 later changes no value.
    uncut.changes.push_back({0, 0, 47, 0.5f});
    for (int k = 0; k < 4; ++k) {
        const auto key = std::uint8_t(48 + (k * 5) % 24);
        uncut.midi.push_back({k * 4 + 1, 100 + 31 * k, 0x90, key, 100});
        uncut.midi.push_back({k * 4 + 3, 60 + 17 * k, 0x80, key, 0});
    }
    // Each cut is placed one sample behind a note message: the note at sample 100 gets a change at
    // 101, so the first part holds samples 0 to 100 and the note falls on its last one.
    Scenario cut = uncut;
    // The same value again: only the cut changes.
    for (const Midi& m : uncut.midi) cut.changes.push_back({m.block, m.offset + 1, 47, 0.5f});
    const Render whole = renderVst3(state, uncut);
    EXPECT_FALSE(whole.silent());
    EXPECT_EQ(firstDifference(renderVst3(state, cut), whole), -1);

    // Sound alone does not show that the notes cause it; without them the render has to come out
    // differently.
    Scenario quiet = uncut;
    quiet.midi.clear();
    EXPECT_NE(firstDifference(renderVst3(state, quiet), whole), -1) << "the notes made no difference";
}
