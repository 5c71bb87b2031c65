// What the host is told through audioMasterAutomate: saving and restoring a
// state tells it nothing; the user's gestures, resets and the fader link
// included, are told.
#include "controls/fader.h"
#include "controls/knob.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/midi_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string kDemoLoop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";

// One list serves every instance, because the callback ignores its effect pointer. The lock is
// needed since a test below makes reports from a second thread.
std::mutex gReportsLock;
std::vector<std::pair<std::int32_t, float>> gReports;

vst2::iptr VX_VST_CALL reportingHost(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::iptr,
                                     void*, float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate) {
        const std::lock_guard<std::mutex> hold(gReportsLock);
        gReports.push_back({index, opt});
    }
    return 0;
}

// Hands over the reports so far and leaves none. Tests also call it just to discard what their
// set-up caused, so that the next call covers one action alone.
std::vector<std::pair<std::int32_t, float>> takeReports() {
    const std::lock_guard<std::mutex> hold(gReportsLock);
    auto out = std::move(gReports);
    // A moved-from vector is valid but not certain to be empty, hence the explicit clear.
    gReports.clear();
    return out;
}

// Order and repeats are lost here, so a test that wants exactly one report per parameter has to
// check the size of the list as well.
std::set<std::int32_t> indices(const std::vector<std::pair<std::int32_t, float>>& reports) {
    std::set<std::int32_t> out;
    for (const auto& r : reports) out.insert(r.first);
    return out;
}

// The value last reported for index, or -1 when it was not reported.
float lastReported(const std::vector<std::pair<std::int32_t, float>>& reports, std::int32_t index) {
    // Parameter values in these tests run from 0 to 1, so -1 cannot be mistaken for a reported
    // one.
    float v = -1.0f;
    for (const auto& r : reports)
        if (r.first == index) v = r.second;
    return v;
}

// A plug-in with the host's and the user's actions as short calls. The order of the members
// matters: engine is taken from plugin, which therefore has to be constructed first.
struct Instance {
    CVstPlugin plugin{reportingHost};
    CEngine& engine = plugin.getEngine();
    std::vector<float> left = std::vector<float>(64), right = std::vector<float>(64);

    // Copies the chunk, because getChunk only hands out a pointer to memory this caller did not
    // allocate; the copy can be kept and compared after further saves.
    std::vector<std::uint8_t> save(bool program = false) {
        void* data = nullptr;
        const std::int32_t n = plugin.getChunk(&data, program);
        const auto* p = static_cast<const std::uint8_t*>(data);
        return std::vector<std::uint8_t>(p, p + n);
    }
    // The blob is taken by value: setChunk gets writable bytes while the caller's copy stays as it
    // was for later comparison. The tests expect 1 for a state that was taken and 0 for one that
    // was refused.
    std::int32_t restore(std::vector<std::uint8_t> blob, bool program = false) {
        return plugin.setChunk(blob.data(), std::int32_t(blob.size()), program);
    }
    // Events go in before the audio call, since they belong to the block that follows them.
    void block(vst2::VstEvents* events = nullptr) {
        if (events) plugin.processEvents(events);
        float* outs[2] = {left.data(), right.data()};
        plugin.processReplacing(nullptr, outs, 64);
    }
    void controller(int number, int value) {
        // The list has to live until block() returns, because events() passes on only a pointer.
        vxtest::EventList list;
        list.controller(0, number, value);
        block(list.events());
    }
    // What the user does: learn a controller by the right button, then move it.
    void learn(CListener& control, int number) {
        // Arming alone binds nothing; the first controller message after it supplies the number,
        // so one is sent at once with value 0.
        engine.learnMap.arm(&control, CMidiLearnMap::kLearnInput);
        controller(number, 0);
    }
    // Screen y grows downwards, so moving up by a number of pixels means subtracting it from y.
    void dragKnob(CKnob& knob, int up) {
        knob.leftButtonDown(10, 50);
        knob.mouseMove(10, 50 - up);
        knob.leftButtonUp();
    }
    void dragFader(CFader& fader, int up) {
        // The press lands on the middle of the thumb at its present position, so that the fader is
        // moved by the drag and not by where it was pressed.
        const int y = fader.thumbTop() + fader.thumbHeight() / 2;
        fader.leftButtonDown(fader.thumbWidth() / 2, y);
        fader.mouseMove(fader.thumbWidth() / 2, y - up);
        fader.leftButtonUp();
    }
};

// An instance whose state holds loops, stored patterns that differ in every
// selector the lamps report, a sync offset and learned controllers.
void fill(Instance& s) {
    CEngine& e = s.engine;
    // ASSERT works here because fill() returns void; a failure leaves fill() only, and the calling
    // test goes on.
    ASSERT_TRUE(e.loops.bank.slot(0).loadLoop(kDemoLoop, "demo_loop.wav"));
    ASSERT_TRUE(e.loops.bank.slot(3).loadLoop(kDemoLoop, "demo_loop.wav"));
    s.learn(e.controls.delayMixKnob, 20);
    s.learn(e.controls.lfoOscillatorButton, 21);
    const float choices[] = {0.0f, 0.5f, 1.0f};
    // The remainder picks the choice: cell 7 gives 7 % 3 = 1 and so 0.5, while 3, 12 and 24 give 0
    // and so 0.0.
    for (int cell : {3, 7, 12, 24}) {
        // The cell is selected before its values are set, because selecting recalls what the cell
        // holds and storeCurrent() writes to the selected one. Parameter 50 is the cell over 24,
        // so 7 / 24 selects pattern 7.
        s.plugin.setParameter(50, float(cell) / 24.0f);
        const float c = choices[cell % 3];
        for (std::int32_t selector : {24, 25, 30, 32, 36}) s.plugin.setParameter(selector, c);
        // The sync offset counts beats out of 64, so cell 7 is stored with 7 beats.
        s.plugin.setParameter(49, float(cell) / 64.0f);
        s.plugin.setParameter(2, c);
        e.patterns.storeCurrent();
    }
    // 3 / 9 selects sample slot 3, the second slot loaded above, and 0.5 then selects pattern 12,
    // one of those just stored.
    s.plugin.setParameter(51, 3.0f / 9.0f);
    s.plugin.setParameter(50, 0.5f);
    takeReports();
}

TEST(StateReports, SavingAndRestoringAStateTellTheHostNothing) {
    Instance a;
    fill(a);
    const auto bank = a.save();
    EXPECT_EQ(takeReports().size(), 0u) << "bank save";
    const auto program = a.save(true);
    EXPECT_EQ(takeReports().size(), 0u) << "program save";

    Instance b;
    // Drops anything the construction of b may have reported, so that the next count is the
    // restore's alone.
    takeReports();
    ASSERT_EQ(b.restore(bank), 1);
    EXPECT_EQ(takeReports().size(), 0u) << "bank restore into a fresh instance";
    // The loop and the learned controller show that the restore really took effect; silence from a
    // restore that did nothing would prove little.
    EXPECT_TRUE(b.engine.loops.bank.slot(3).isLoaded());
    EXPECT_EQ(b.engine.controls.delayMixKnob.learnedController.load(), 20);
    ASSERT_EQ(b.restore(program, true), 1);
    EXPECT_EQ(takeReports().size(), 0u) << "program restore";
    ASSERT_EQ(a.restore(bank), 1);
    EXPECT_EQ(takeReports().size(), 0u) << "bank restore over the same state";

    // Nothing of the restore is left over for the next block or idle.
    b.block();
    // Idle runs between two blocks so that a report put off to either the audio or the interface
    // side would have come out by the check below.
    b.engine.editorIdle();
    b.block();
    EXPECT_EQ(takeReports().size(), 0u) << "after the restore";
    // The program restored last came from the same state as the bank, so the new save has to match
    // byte for byte.
    EXPECT_EQ(b.save(), bank) << "the host reads what the state holds";
}

TEST(StateReports, AStateThatDoesNotFitTellsTheHostNothingEither) {
    Instance a;
    fill(a);
    auto bank = a.save();
    // One byte too few is enough for the restore to be refused with 0.
    bank.resize(bank.size() - 1);
    Instance b;
    takeReports();
    EXPECT_EQ(b.restore(bank), 0);
    EXPECT_EQ(takeReports().size(), 0u);
}

// After a state transfer, what the user and the randomizer change is told
// to the host as before.
TEST(StateReports, GesturesAfterASaveAndARestoreAreStillReported) {
    Instance s;
    fill(s);
    s.restore(s.save());
    takeReports();

    s.dragKnob(s.engine.controls.synthDecayKnob, 10);
    auto r = takeReports();
    // The set holds parameter 2 alone, so a drag that also reported a neighbour would fail.
    EXPECT_EQ(indices(r), std::set<std::int32_t>{2}) << "a knob drag";
    EXPECT_FLOAT_EQ(lastReported(r, 2), s.plugin.getParameter(2));

    // The oscillator lamps report the choice the learned button made.
    s.controller(21, 127);
    r = takeReports();
    EXPECT_EQ(indices(r), std::set<std::int32_t>{30}) << "a learned controller";
    // Pattern 12 was stored with this selector at 0, so the full controller value 127 takes it to
    // 1.
    EXPECT_FLOAT_EQ(lastReported(r, 30), 1.0f);

    // A click on cell (1, 0) recalls pattern 1 (automatic storing is on).
    s.engine.patterns.pressCell(1, 0);
    s.engine.patterns.release();
    r = takeReports();
    // Cells count along the rows of five, so (1, 0) is 0 * 5 + 1 = pattern 1, reported as 1 / 24.
    EXPECT_FLOAT_EQ(lastReported(r, 50), 1.0f / 24.0f) << "a pattern the user recalled";
    EXPECT_TRUE(indices(r).count(25)) << "with the filter type it brings";

    s.engine.controls.randomizeButton.leftButtonDown();
    s.engine.controls.randomizeButton.leftButtonUp(true);
    r = takeReports();
    // For each of these the last report has to equal what getParameter answers, or the host's
    // display would drift from the plug-in.
    for (std::int32_t i : {24, 25, 30, 32, 36, 49}) {
        EXPECT_TRUE(indices(r).count(i)) << "the randomizer, parameter " << i;
        EXPECT_FLOAT_EQ(lastReported(r, i), s.plugin.getParameter(i)) << i;
    }
}

// The quiet belongs to the thread of the transfer and to its instance: the
// audio thread, and other instances, report meanwhile.
TEST(StateReports, OnlyTheTransfersThreadAndInstanceAreQuiet) {
    Instance a, other;
    a.learn(a.engine.controls.lfoOscillatorButton, 21);
    takeReports();
    {
        // The quiet lasts as long as this object, so the inner braces mark where the transfer
        // ends.
        CEngine::CUnreported transfer(a.engine);
        a.engine.controls.lfoOscillatorButton.set(0.5f);
        EXPECT_EQ(takeReports().size(), 0u) << "the lamps on the transfer's thread";

        // Joining before the reports are read makes sure the audio thread's report is already in
        // the list.
        std::thread audio([&a] { a.controller(21, 127); });
        audio.join();
        auto r = takeReports();
        EXPECT_EQ(indices(r), std::set<std::int32_t>{30}) << "a learned controller on the audio thread";

        // This drag runs on the thread that holds the guard, so it shows that the quiet is tied to
        // the instance as well as to the thread.
        other.dragKnob(other.engine.controls.synthDecayKnob, 10);
        EXPECT_EQ(indices(takeReports()), std::set<std::int32_t>{2}) << "another instance";
    }
    a.engine.controls.lfoOscillatorButton.set(0.25f);
    EXPECT_EQ(indices(takeReports()), std::set<std::int32_t>{30}) << "after the transfer";
    EXPECT_TRUE(a.engine.plugin->acceptParameters());
}

// The control is named by a function, not a reference, because each case builds its own instance
// and the control exists only then. The lambdas capture nothing, which lets them convert to this
// pointer type.
struct ResetCase {
    const char* what;
    CContinuousControl& (*control)(CEngine&);
    std::int32_t index;
    float moved;
    float defaultValue;
};

// A double click is the user's: the host's automation lane follows it.
TEST(ResetReports, ADoubleClickBackToTheDefaultIsReportedLikeADrag) {
    const ResetCase cases[] = {
        {"knob", [](CEngine& e) -> CContinuousControl& { return e.controls.synthDecayKnob; }, 2, 0.2f, 0.5f},
        {"delay time knob", [](CEngine& e) -> CContinuousControl& { return e.controls.delayTimeKnob; }, 11,
         0.9f, 0.45f},
        {"fader", [](CEngine& e) -> CContinuousControl& { return e.controls.inputVolumeFader; }, 45, 0.1f,
         0.8f},
        {"wavetable fader", [](CEngine& e) -> CContinuousControl& { return e.controls.wavetableFaders[0]; },
         38, 0.3f, 1.0f},
    };
    for (const ResetCase& c : cases) {
        Instance s;
        // The value is first moved off the default, so that the double click has something to
        // change and to report.
        s.plugin.setParameter(c.index, c.moved);
        takeReports();
        c.control(s.engine).doubleClick();
        const auto r = takeReports();
        // Exactly one report is wanted. ASSERT stops here otherwise, since r[0] would not exist in
        // an empty list.
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].first, c.index) << c.what;
        EXPECT_FLOAT_EQ(r[0].second, c.defaultValue) << c.what;
        EXPECT_FLOAT_EQ(s.plugin.getParameter(c.index), c.defaultValue) << c.what;
    }
}

struct LinkCase {
    const char* what;
    bool dragLeft;
    bool padlock;
    bool doubleClick;
    std::set<std::int32_t> reported;
};

// With the padlock on, the fader that follows is reported with the value it
// took, whichever side the user moved and however.
TEST(ResetReports, TheFaderThePadlockMovesAlongIsReportedToo) {
    const LinkCase cases[] = {
        {"left dragged, linked", true, true, false, {47, 48}},
        {"right dragged, linked", false, true, false, {47, 48}},
        {"left reset, linked", true, true, true, {47, 48}},
        {"left dragged, unlinked", true, false, false, {47}},
        {"right reset, unlinked", false, false, true, {48}},
    };
    for (const LinkCase& c : cases) {
        Instance s;
        CEngine& e = s.engine;
        s.plugin.setParameter(47, 0.5f);
        s.plugin.setParameter(48, 0.6f);
        // The padlock is set last and the reports are dropped after it, so only the user's action
        // is counted.
        e.controls.volumeLinkButton.set(c.padlock ? 1.0f : 0.0f);
        takeReports();
        CFader& moved = c.dragLeft ? e.controls.masterLeftFader : e.controls.masterRightFader;
        if (c.doubleClick)
            moved.doubleClick();
        else
            s.dragFader(moved, 11);
        const auto r = takeReports();
        // The set tells which faders were reported, the size that none came twice: with the
        // padlock on, {47, 48} needs exactly two entries.
        EXPECT_EQ(indices(r), c.reported) << c.what;
        EXPECT_EQ(r.size(), c.reported.size()) << c.what << ": once each";
        for (std::int32_t i : c.reported)
            EXPECT_FLOAT_EQ(lastReported(r, i), s.plugin.getParameter(i)) << c.what;
    }
}

TEST(ResetReports, AHostMovingALinkedFaderHearsNothingBack) {
    Instance s;
    // With the padlock off the right fader would stay put, and the silence checked below would say
    // nothing about linking.
    ASSERT_EQ(s.engine.controls.volumeLinkButton.get(), 1.0f) << "the padlock starts on";
    takeReports();
    s.plugin.setParameter(47, 0.5f);
    EXPECT_FLOAT_EQ(s.plugin.getParameter(48), 0.5f) << "the right fader followed";
    // The host set 47 itself and 48 moved only as a consequence; neither change is sent back.
    EXPECT_EQ(takeReports().size(), 0u);
}

} // namespace
