// The bank and program states through getChunk and setChunk: layout,
// round trips, and blobs that do not fit.
#include "tests/state/state_fixture.h"

#include "platform/sys/message_box.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Saves and restores whole states and reads the blobs by byte offset: a 28-byte header, the slot
// bank, the patterns, 25 names and the current cell. Round trips go from one StateInstance into a
// second, so that nothing can survive merely by having stayed in place. Blobs that must be refused
// go through Refusals, which saves the instance when it is built, compares the program form after
// each attempt and the whole bank when it is destroyed. An instance must therefore be set up
// completely before its Refusals is made.
TEST(SavedState, AFreshBankStartsWithTheEngineHeader) {
    StateInstance s;
    const auto b = s.save();
    ASSERT_GE(b.size(), 28u + 25 * 4 + 8);
    EXPECT_EQ(f32At(b, 0), 1.2f);
    EXPECT_FLOAT_EQ(f32At(b, 4), 0.8f);
    EXPECT_FLOAT_EQ(f32At(b, 8), 0.8f);
    EXPECT_EQ(f32At(b, 12), 1.0f) << "the master faders start linked";
    EXPECT_EQ(i32At(b, 16), 1) << "playback all the time";
    EXPECT_EQ(i32At(b, 20), 20) << "morph duration";
    EXPECT_EQ(b[24], 1) << "morph enabled";
    EXPECT_EQ(b[25], 1) << "automatic store";
    EXPECT_EQ(b[26], 1) << "sync to host";
    EXPECT_EQ(b[27], 0) << "overwrite mode";
    // 25 empty names and the current cell (0, 0) close the blob.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(i32At(b, b.size() - 8 - 4 * std::size_t(25 - i)), 0);
    EXPECT_EQ(i32At(b, b.size() - 8), 0);
    EXPECT_EQ(i32At(b, b.size() - 4), 0);
}

TEST(SavedState, SavedRestoredIntoANewInstanceAndSavedAgainIsByteIdentical) {
    StateInstance a;
    // Values a fresh instance does not have (duration 20, playback mode 1), so that finding them
    // in the second instance proves they came from the blob.
    a.engine().patterns.setName(3, 1, "verse");
    a.engine().patterns.setMorphDuration(77);
    a.engine().playbackMode.store(2);
    const auto first = a.save();
    StateInstance b;
    ASSERT_EQ(b.restore(first), 1);
    EXPECT_EQ(b.save(), first);
    EXPECT_EQ(b.engine().patterns.morphDuration(), 77);
    EXPECT_EQ(b.engine().playbackMode.load(), 2);
    EXPECT_EQ(b.engine().patterns.name(3, 1), "verse");
}

TEST(SavedState, TheHeaderSetsTheMasterFadersWithoutTheLinkDraggingThemTogether) {
    StateInstance a;
    CEngineControls& ca = a.engine().controls;
    // The link is off while the faders are set apart and on again before the save; with it on,
    // setting one would drag the other. The restore has to reach the same uneven pair with the
    // link on.
    ca.volumeLinkButton.set(0.0f);
    ca.masterLeftFader.set(0.25f);
    ca.masterRightFader.set(0.75f);
    ca.volumeLinkButton.set(1.0f);
    const auto blob = a.save();
    EXPECT_FLOAT_EQ(f32At(blob, 4), 0.25f);
    EXPECT_FLOAT_EQ(f32At(blob, 8), 0.75f);
    EXPECT_FLOAT_EQ(f32At(blob, 12), 1.0f);
    StateInstance b;
    ASSERT_EQ(b.restore(blob), 1);
    EXPECT_FLOAT_EQ(b.engine().controls.masterLeftFader.get(), 0.25f);
    EXPECT_FLOAT_EQ(b.engine().controls.masterRightFader.get(), 0.75f);
    EXPECT_FLOAT_EQ(b.engine().controls.volumeLinkButton.get(), 1.0f);
    EXPECT_FLOAT_EQ(b.engine().masterVolumeRight.load(), 0.75f) << "the chain reads the fader";
}

TEST(SavedState, TheHeaderSyncFlagOverridesTheStoredOption) {
    StateInstance a;
    auto blob = a.save();
    // Only the sync byte of the header changes; the rest stays a valid save.
    blob[26] = 0;
    StateInstance b;
    CEngineControls& c = b.engine().controls;
    // The starting point must be synced, or the play button showing after the restore would prove
    // nothing.
    ASSERT_TRUE(c.playButton.isHidden()) << "the stored option syncs to the host";
    ASSERT_EQ(b.restore(blob), 1);
    EXPECT_FALSE(b.engine().syncToHost.load());
    EXPECT_FALSE(c.playButton.isHidden());
    EXPECT_FALSE(c.stopButton.isHidden());
    EXPECT_TRUE(c.syncOffsetUpButton.isHidden());
    EXPECT_TRUE(c.syncOffsetDownButton.isHidden());
    EXPECT_TRUE(c.syncOffsetDisplay.isHidden());
    // The way back as well: the transport buttons hide and the offset display returns.
    blob[26] = 1;
    ASSERT_EQ(b.restore(blob), 1);
    EXPECT_TRUE(c.playButton.isHidden());
    EXPECT_FALSE(c.syncOffsetDisplay.isHidden());
}

TEST(SavedState, AProgramStateHasNoHeaderAndKeepsStoredPatterns) {
    StateInstance a;
    a.engine().patterns.setName(0, 0, "intro");
    const auto program = a.save(true);
    // The name's length field takes 4 bytes and "intro" 5, so the length stands 9 bytes before the
    // end.
    EXPECT_EQ(i32At(program, program.size() - 9), 5) << "the current name closes the program form";
    EXPECT_NE(f32At(program, 0), 1.2f);

    StateInstance b;
    b.engine().patterns.setName(4, 4, "outro");
    // Neither the default 20 nor anything in the program blob, so 33 can only be this instance's
    // own setting.
    b.engine().patterns.setMorphDuration(33);
    ASSERT_EQ(b.restore(program, true), 1);
    EXPECT_EQ(b.engine().patterns.name(0, 0), "intro");
    EXPECT_EQ(b.engine().patterns.name(4, 4), "outro");
    EXPECT_EQ(b.engine().patterns.morphDuration(), 33) << "the program form carries no header";
}

// Refused blobs are answered with 0 and leave every byte of the state: the
// program form (cheap to save) is compared after each, the whole bank at
// the end.
class Refusals {
public:
    // Both copies are taken here, before any blob is tried; a later change to the instance by the
    // test itself would count as a failure.
    explicit Refusals(StateInstance& instance)
        : s(instance), bank(instance.save(false)), program(instance.save(true)) {}
    // Runs at the end of the test. The instance has to be declared before this object so that it
    // is still alive here.
    ~Refusals() { EXPECT_EQ(s.save(false), bank) << "a refused blob changed the bank"; }
    Refusals(const Refusals&) = delete;
    Refusals& operator=(const Refusals&) = delete;

    void refuse(std::vector<std::uint8_t> blob, bool programForm, const std::string& what) {
        EXPECT_EQ(s.restore(std::move(blob), programForm), 0) << what;
        EXPECT_EQ(s.save(true), program) << what;
        // Holds only for an instance that has not taken a good blob before.
        EXPECT_FALSE(s.engine().patterns.restored()) << what;
    }

private:
    StateInstance& s;
    std::vector<std::uint8_t> bank, program;
};

// n must not exceed the size of b.
std::vector<std::uint8_t> prefix(const std::vector<std::uint8_t>& b, std::size_t n) {
    return std::vector<std::uint8_t>(b.begin(), b.begin() + std::ptrdiff_t(n));
}

TEST(SavedState, TruncatedBlobsAreRefusedAndChangeNothing) {
    StateInstance a;
    a.engine().patterns.setName(1, 1, "x");
    const auto bank = a.save(false);
    const auto program = a.save(true);
    StateInstance s;
    s.engine().patterns.setName(2, 2, "mine");
    Refusals check(s);
    // Every section boundary and its neighbours, and lengths in between.
    const std::size_t header = 28, slots = header + 10 * 541 + 16;
    std::vector<std::size_t> cuts = {
        0,     1,         header - 1,      header,          header + 1,      slots - 1,
        slots, slots + 1, bank.size() - 9, bank.size() - 8, bank.size() - 4, bank.size() - 1};
    // Lengths grow by about a quarter: 2, 3, 4, 6, 8, 11 and so on, dense at the start and sparse
    // later. The + 1 keeps small lengths moving, as 2 * 5 / 4 is still 2.
    for (std::size_t n = 2; n < bank.size(); n = n * 5 / 4 + 1) cuts.push_back(n);
    for (std::size_t n : cuts) check.refuse(prefix(bank, n), false, "bank cut to " + std::to_string(n));
    for (std::size_t n = 0; n < program.size(); n = n * 5 / 4 + 1)
        check.refuse(prefix(program, n), true, "program cut to " + std::to_string(n));
    // The growing steps can jump over the longest cut, so it is tried by itself.
    check.refuse(prefix(program, program.size() - 1), true, "program minus one");
    auto longer = bank;
    longer.push_back(0);
    check.refuse(longer, false, "one byte too many");
}

struct Damage {
    const char* what;
    std::size_t offsetFromEnd; // 0: header offset given by headerOffset
    // Counted from the start of the blob, and also used for fields behind the header, such as the
    // bank's column and row.
    std::size_t headerOffset;
    // Written as raw 32 bits, also over float fields: 0x3f800000 is 1.0f, put where the marker
    // 1.2f belongs.
    std::int32_t value;
};

TEST(SavedState, DamagedFieldsAreRefused) {
    StateInstance a;
    const auto bank = a.save();
    StateInstance s;
    Refusals check(s);
    // The offset 12 for the last name's length holds because that name is empty: 4 bytes of
    // length, then 8 for the current cell.
    const Damage cases[] = {
        {"marker", 0, 0, 0x3f800000},
        {"morph duration 0", 0, 20, 0},
        {"morph duration -5", 0, 20, -5},
        {"current column 5", 8, 0, 5},
        {"current row -1", 4, 0, -1},
        {"last name length -1", 12, 0, -1},
        {"last name length 9999", 12, 0, 9999},
        {"left volume not a number", 0, 4, 0x7fc00000},
        {"link infinite", 0, 12, 0x7f800000},
        {"bank column 2", 0, 28 + 10 * 541, 2},
        {"bank row 5", 0, 28 + 10 * 541 + 4, 5},
        {"bank row -1", 0, 28 + 10 * 541 + 4, -1},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so one damaged field alone has to cause the refusal.
        auto d = bank;
        putI32(d, c.offsetFromEnd ? d.size() - c.offsetFromEnd : c.headerOffset, c.value);
        check.refuse(d, false, c.what);
    }
}

TEST(SavedState, RandomBytesAreRefused) {
    StateInstance s;
    std::mt19937 gen(42);
    const std::size_t size = s.save().size();
    Refusals check(s);
    for (int round = 0; round < 20; ++round) {
        // One byte short, exact and one byte long in turn, measured on the bank form. Odd rounds
        // use that form, so rounds 1, 7, 13 and 19 have the right length and must be refused for
        // their content.
        std::vector<std::uint8_t> junk(size + std::size_t(round % 3) - 1);
        for (auto& byte : junk) byte = std::uint8_t(gen());
        check.refuse(junk, round % 2 == 0, "random bytes");
    }
}

// Says 8 bytes, writes 4.
class ShortWriter : public CStoredItem {
public:
    std::int32_t recordSize() override { return 8; }
    void writeRecord(CRecordWriter& out) override { out.i32(7); }
};

TEST(SavedState, AWalkThatWritesAnotherAmountThanItsSizeIsReported) {
    // Declared before the instance so that it outlives the engine, whose pattern store is given
    // its address.
    ShortWriter faulty;
    StateInstance s;
    const std::size_t good = s.save().size();
    s.engine().patterns.addItem(&faulty);
    // Empties the record, so the last message below stems from this save.
    vx::sys::clearRecordedMessages();
    const auto blob = s.save();
    // 26 records of the 8 bytes the item states, 208 in all, although it writes 4 each time.
    EXPECT_EQ(blob.size(), good + 26 * 8) << "the size the walk computed";
    const auto messages = vx::sys::recordedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "Data size error!");
    EXPECT_EQ(messages.back().buttons, unsigned(vx::sys::kMbOk));
}

TEST(SavedState, ANullOrEmptyBlobIsRefused) {
    StateInstance s;
    // Straight to the plugin, because restore takes a vector and could not pass a null pointer
    // with a length.
    EXPECT_EQ(s.plugin->setChunk(nullptr, 100, false), 0);
    std::uint8_t one = 0;
    EXPECT_EQ(s.plugin->setChunk(&one, 0, false), 0);
    EXPECT_EQ(s.plugin->setChunk(&one, -4, true), 0);
    EXPECT_EQ(s.plugin->getChunk(nullptr, false), 0);
}

TEST(SavedState, SelectionsWaitForAGridClickAfterARestore) {
    StateInstance a;
    StateInstance b;
    ASSERT_EQ(b.restore(a.save()), 1);
    b.engine().patterns.selectPattern(12);
    // The selection had no effect: the current pattern is still the one restored from a fresh
    // save.
    EXPECT_EQ(b.engine().patterns.currentPattern(), 0);
    // A plain click, press and release without a hold, is enough; the same selection then takes
    // effect.
    b.engine().patterns.pressCell(1, 0);
    b.engine().patterns.release();
    b.engine().patterns.selectPattern(12);
    EXPECT_EQ(b.engine().patterns.currentPattern(), 12);
}

} // namespace
