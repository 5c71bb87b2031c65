// The saved state with the real participants: sizes, the slot records,
// loops travelling by path, and what the program form leaves alone.
#include "tests/state/state_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/knob.h"
#include "samples/loop_path_map.h"

namespace {

const std::string kDemoLoop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
// Ten slot records of 541 bytes come first, 5410 bytes in all, then the bank's own 16-byte record:
// 5426 bytes.
constexpr std::size_t kBankSection = 10 * 541 + 16;

// Adds up one record per participant. The bank counts with its own 16 bytes here, not with its
// slots, which is why the size check adds kBankSection separately.
std::int64_t currentRecords(CEngine& e) {
    std::int64_t sum = 0;
    for (int i = 0; i < e.patterns.itemCount(); ++i) sum += e.patterns.item(i)->recordSize();
    return sum;
}

TEST(StateLayout, AFreshBankHoldsTheBankSectionAnd25DefaultPatterns) {
    StateInstance s;
    const std::int64_t records = currentRecords(s.engine());
    const auto b = s.save();
    // The bank section starts at byte 28. The record sum counts 26 times, once more than there are
    // patterns.
    EXPECT_EQ(std::int64_t(b.size()), 28 + std::int64_t(kBankSection) + 26 * records + 25 * 4 + 8);
    // Slot 0's record: tempo 120, one repeat, offset 0, window 80/160, no path.
    EXPECT_FLOAT_EQ(f32At(b, 28), 120.0f);
    EXPECT_EQ(i32At(b, 32), 1);
    EXPECT_EQ(i32At(b, 36), 0);
    EXPECT_EQ(i32At(b, 40), 80);
    EXPECT_EQ(i32At(b, 44), 160);
    // The five 4-byte fields fill bytes 0 to 19 of the record and byte 20 is the full-path flag,
    // so the path text starts at byte 21 and a zero there ends it at once.
    EXPECT_EQ(b[28 + 21], 0) << "empty path";
    // The bank's selection: column 0, row 0, repeats 1, offset 0.
    EXPECT_EQ(i32At(b, 28 + 5410), 0);
    EXPECT_EQ(i32At(b, 28 + 5414), 0);
    EXPECT_EQ(i32At(b, 28 + 5418), 1);
    EXPECT_EQ(i32At(b, 28 + 5422), 0);
    // Every default pattern equals the edit state of a fresh instance.
    const std::size_t patterns = 28 + kBankSection;
    const std::size_t cell = std::size_t(records);
    // Cell 0 is the reference, so the comparison starts at cell 1.
    for (int c = 1; c < 25; ++c)
        EXPECT_TRUE(std::equal(b.begin() + std::ptrdiff_t(patterns),
                               b.begin() + std::ptrdiff_t(patterns + cell),
                               b.begin() + std::ptrdiff_t(patterns + cell * std::size_t(c))))
            << "cell " << c;
}

TEST(StateLayout, ALoopTravelsByItsPathAndReloads) {
    StateInstance a;
    ASSERT_TRUE(a.engine().loops.bank.slot(3).loadLoop(kDemoLoop, "demo_loop.wav"));
    const auto blob = a.save();
    StateInstance b;
    ASSERT_EQ(b.restore(blob), 1);
    // Slot 3 loaded and slot 0 empty show that the path came back to its own slot record.
    EXPECT_TRUE(b.engine().loops.bank.slot(3).isLoaded());
    EXPECT_FALSE(b.engine().loops.bank.slot(0).isLoaded());
    EXPECT_EQ(b.save(), blob) << "saved, restored and saved again";
}

// A format with a way of its own to name files: the state keeps its text,
// and a restore hands the text back to it.
struct SessionPaths : CLoopPathMap {
    std::string saving(const std::string& path) const override { return "session:" + path; }
    // "session:" has 8 characters. A stored text shorter than that would make substr throw.
    std::string restoring(const std::string& stored) const override { return stored.substr(8); }
};

TEST(StateLayout, AFormatsPathMapDecidesWhatTheStateKeepsForALoop) {
    // Declared before both instances, so the map outlives them.
    SessionPaths paths;
    StateInstance a;
    a.plugin->instrument().setLoopPathMap(&paths);
    ASSERT_TRUE(a.engine().loops.bank.slot(3).loadLoop(kDemoLoop, "demo_loop.wav"));
    const auto blob = a.save();
    const std::string text = "session:" + kDemoLoop;
    const auto at = std::search(blob.begin(), blob.end(), text.begin(), text.end());
    // An ASSERT, because the next checks read around at and must not run when the text was not
    // found.
    ASSERT_NE(at, blob.end()) << "the format's text is kept as it is";
    EXPECT_EQ(at[-1], 1) << "as a full path";
    EXPECT_EQ(at[std::ptrdiff_t(text.size())], 0);

    StateInstance b;
    // The map has to be in place before the restore, or b would get the prefixed text as a file
    // path.
    b.plugin->instrument().setLoopPathMap(&paths);
    ASSERT_EQ(b.restore(blob), 1);
    EXPECT_TRUE(b.engine().loops.bank.slot(3).isLoaded());
    EXPECT_EQ(b.save(), blob);
}

TEST(StateLayout, AProgramStateLeavesLoopsAndStoredPatternsAlone) {
    StateInstance a;
    const auto program = a.save(true);
    // From the record sum the bank's 16 bytes drop out and 4 bytes are added.
    EXPECT_EQ(std::int64_t(program.size()), currentRecords(a.engine()) - 16 + 4)
        << "no header, no slot records, the bank's own record empty";

    StateInstance b;
    ASSERT_TRUE(b.engine().loops.bank.slot(0).loadLoop(kDemoLoop, "demo_loop.wav"));
    b.engine().patterns.selectPattern(4);
    b.engine().patterns.storeCurrent();
    ASSERT_EQ(b.restore(program, true), 1);
    EXPECT_TRUE(b.engine().loops.bank.slot(0).isLoaded());
    EXPECT_TRUE(b.engine().patterns.hasPattern(4, 0, 0));
    EXPECT_EQ(b.save(true), program);
}

TEST(StateLayout, ALearnedControllerIsLinkedAgainAfterARestore) {
    StateInstance a;
    CKnob& knob = a.engine().controls.delayMixKnob;
    // Arming makes the knob wait for a controller; the message with number 20 that follows is the
    // one it learns.
    a.engine().learnMap.arm(&knob, CMidiLearnMap::kLearnInput);
    a.engine().learnMap.controller(20, 64);
    ASSERT_EQ(knob.learnedController.load(), 20);
    const auto blob = a.save();

    StateInstance b;
    ASSERT_EQ(b.restore(blob), 1);
    CKnob& restored = b.engine().controls.delayMixKnob;
    EXPECT_EQ(restored.learnedController.load(), 20);
    // -1 means that no controller is linked, so the restore has not linked a neighbouring knob
    // too.
    EXPECT_EQ(b.engine().controls.flangerMixKnob.learnedController.load(), -1);
    // The restored number alone would not prove the link: controller 20 at 127 must also move the
    // knob to 1.0.
    b.engine().learnMap.controller(20, 127);
    EXPECT_FLOAT_EQ(restored.get(), 1.0f);
}

// Participants are saved in item order, so moving one or changing its record size shifts the bytes
// that follow in the state.
TEST(StateLayout, TheStoreHolds52ParticipantsInSavedStateOrder) {
    StateInstance s;
    CEngine& e = s.engine();
    ASSERT_EQ(e.patterns.itemCount(), 52);
    EXPECT_EQ(e.patterns.item(0), static_cast<CStoredItem*>(&e.loops.bank));
    EXPECT_EQ(e.patterns.item(1), static_cast<CStoredItem*>(&e.modules.postFilterCurve));
    EXPECT_EQ(e.patterns.item(38), static_cast<CStoredItem*>(&e.sequencer));
    EXPECT_EQ(e.patterns.item(39), static_cast<CStoredItem*>(&e.loops.spare));
    EXPECT_EQ(e.patterns.item(51), static_cast<CStoredItem*>(&e.controls.synthMixKnob));
    struct Sized {
        int item;
        std::int32_t bytes;
    } sizes[] = {{0, 16}, {2, 8}, {38, 532}, {39, 541}, {40, 4}, {41, 8}, {42, 9}, {51, 8}};
    // The table counts items from 0, the failure message from 1.
    for (const auto& c : sizes) EXPECT_EQ(e.patterns.item(c.item)->recordSize(), c.bytes) << c.item + 1;
}

} // namespace
