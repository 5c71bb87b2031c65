// The pattern store with stand-in participants: store, recall, morph
// timing, selection rules, the grid gestures and the state walks.
#include "patterns/pattern_store.h"
#include "tests/patterns/fake_items.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// The buffer gets exactly the announced size, so each call also checks that stateSize and
// writeState agree.
std::vector<std::uint8_t> save(CPatternStore& store, bool programOnly) {
    std::vector<std::uint8_t> blob(std::size_t(store.stateSize(programOnly)));
    CRecordWriter out(blob.data(), blob.size());
    store.writeState(out, programOnly);
    EXPECT_EQ(out.written(), blob.size());
    return blob;
}

// Keeps the interval of each running timer but never fires one; the tests call holdTimerElapsed
// and ledTimerElapsed themselves.
class RecordingGrid : public CPatternGridHost {
public:
    void startTimer(int id, std::uint32_t ms) override { running[id] = ms; }
    void stopTimer(int id) override { running.erase(id); }
    void invalidate() override { ++paints; }
    bool isRunning(int id, std::uint32_t ms) const {
        auto it = running.find(id);
        return it != running.end() && it->second == ms;
    }
    std::map<int, std::uint32_t> running;
    int paints = 0;
};

class Led : public CListener {
public:
    float input(int n, float v) override {
        if (n == 1) value = v;
        return 0.0f;
    }
    // Starts at a value that is neither on nor off, so an LED that was never driven can be told
    // from one switched off.
    float value = -1.0f;
};

// The store is declared last and so destroyed first, while the items, the grid and the clock value
// it was given still exist.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() {
        store.create(5, 5, &led);
        store.setGridHost(&grid);
        store.setClock([this] { return timeNow; });
        store.setReporter([this](std::int32_t i, float v) { reports.push_back({i, v}); });
        store.addItem(&a);
        store.addItem(&b);
        store.addItem(&curve);
        // With both modes off, a recall sets values at once and a press alone stores nothing.
        // Tests that need either mode switch it on themselves.
        store.setMorphEnabled(false);
        store.setAutoStore(false);
    }

    // Stores values into pattern n without disturbing the current cell.
    void storeInto(int n, float va, float vb) {
        a.value = va;
        b.value = vb;
        // Pattern 17 is column 2, row 3. The elapsed hold timer does the storing, and the release
        // after it recalls nothing, so the current pattern stays. The items keep va and vb as
        // their live values.
        store.pressCell(n % 5, n / 5);
        store.holdTimerElapsed();
        store.release();
    }

    FakeControl a{0.5f};
    FakeControl b{0.8f};
    FakeCurve curve;
    Led led;
    RecordingGrid grid;
    std::uint32_t timeNow = 1000;
    std::vector<std::pair<std::int32_t, float>> reports;
    CPatternStore store;
};

TEST_F(StoreFixture, ItemsAreLinkedInTheOrderTheyWereAdded) {
    EXPECT_EQ(store.itemCount(), 3);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &curve);
    EXPECT_EQ(curve.next, nullptr);
}

TEST_F(StoreFixture, RecallingAnEmptyPatternGivesDefaultsAndFillsIt) {
    a.value = 0.1f;
    b.value = 0.2f;
    store.selectPattern(7);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_FLOAT_EQ(b.value, 0.8f);
    // The third argument is the item's place in the list: the first control and the curve both
    // have a snapshot now, so the recall filled the whole cell.
    EXPECT_TRUE(store.hasPattern(2, 1, 0));
    EXPECT_TRUE(store.hasPattern(2, 1, 2));
}

TEST_F(StoreFixture, StoredValuesComeBackOnRecall) {
    curve.points = {0.25f, 0.75f};
    a.value = 0.3f;
    store.storeCurrent();
    a.value = 0.9f;
    curve.points.clear();
    // The way back leads through pattern 1 because selecting the current pattern again recalls
    // nothing. Pattern 1 is empty, so it also puts defaults over the edits made above.
    store.selectPattern(1);
    store.selectPattern(0);
    EXPECT_FLOAT_EQ(a.value, 0.3f);
    EXPECT_EQ(curve.points, (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(StoreFixture, StoringTwiceFreesTheFormerSnapshot) {
    const int before = FakeSnapshot::alive;
    store.storeCurrent();
    const int afterFirst = FakeSnapshot::alive;
    store.storeCurrent();
    EXPECT_EQ(FakeSnapshot::alive, afterFirst);
    // Two, one for each FakeControl; the curve's snapshots are of another type and are not
    // counted. The snapshots the controls made for themselves are already in before.
    EXPECT_EQ(afterFirst - before, 2);
    store.clearAll();
    EXPECT_EQ(FakeSnapshot::alive, before);
}

struct SelectionCase {
    int n;
    int x, y;
    bool recalls;
};

TEST_F(StoreFixture, SelectionTakesPatternNumbersRowByRow) {
    // The rows build on each other. Pattern 7 is 1 * 5 + 2, so column 2, row 1. After 12 is
    // selected, 25 and -1 must leave the position at 2, 2, and the second 12 finds itself current.
    const SelectionCase cases[] = {
        {24, 4, 4, true},  {7, 2, 1, true},   {12, 2, 2, true},
        {25, 2, 2, false}, {-1, 2, 2, false}, {12, 2, 2, false}, // the current pattern is not recalled again
    };
    for (const auto& c : cases) {
        // A marker no pattern holds: these cells are empty, so a real recall replaces it with the
        // default 0.5.
        a.value = 0.123f;
        store.selectPattern(c.n);
        EXPECT_EQ(store.currentX(), c.x) << c.n;
        EXPECT_EQ(store.currentY(), c.y) << c.n;
        EXPECT_EQ(a.value != 0.123f, c.recalls) << c.n;
    }
    EXPECT_TRUE(reports.empty()) << "selection from the host is not sent back";
}

TEST_F(StoreFixture, SelectionsAreIgnoredAfterAStateReadUntilAGridClick) {
    const auto blob = save(store, false);
    CRecordReader in(blob.data(), blob.size());
    store.readState(in, false);
    ASSERT_TRUE(store.restored());

    store.selectPattern(6);
    EXPECT_EQ(store.currentPattern(), 0);

    // Clicking the cell that is already current is enough to lift the block; the same selection of
    // 6 then goes through.
    store.pressCell(0, 0);
    store.release();
    EXPECT_FALSE(store.restored());
    store.selectPattern(6);
    EXPECT_EQ(store.currentPattern(), 6);
}

// The test's main thread plays the audio side. The held flag makes sure the other thread is inside
// before the selection is made, and the join makes sure it has left before the last tick.
TEST_F(StoreFixture, AudioSideSelectionWaitsForTheNextTickWhileTheStoreIsBusy) {
    std::atomic<bool> held{false}, done{false};
    std::thread ui([&] {
        auto lock = store.exclusive();
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    store.selectPattern(3);
    EXPECT_EQ(store.currentPattern(), 0) << "the audio side must not wait";
    // A tick that finds the store still busy must keep the request for a later one, not drop it.
    store.tick();
    EXPECT_EQ(store.currentPattern(), 0);
    done = true;
    ui.join();
    store.tick();
    EXPECT_EQ(store.currentPattern(), 3);
}

TEST_F(StoreFixture, AnAudioSideMorphEndWaitsForTheNextTickWhileTheStoreIsBusy) {
    store.setMorphEnabled(true);
    a.value = 0.0f;
    // Pattern 5 is empty, so the glide runs from 0.0 towards the default 0.5, the value the
    // finished morph has to land on.
    store.selectPattern(5);
    ASSERT_TRUE(a.morphing);
    std::atomic<bool> held{false}, done{false};
    std::thread ui([&] {
        auto lock = store.exclusive();
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    store.requestEndMorph();
    EXPECT_TRUE(a.morphing);
    done = true;
    ui.join();
    store.tick();
    EXPECT_FALSE(a.morphing);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
}

// Duration 20 means 20 steps five ticks apart, hence 100 ticks. Steps fall on ticks 5, 10 and so
// on up to 95, which makes 19 by tick 99. At 0.05 each they bring the value to about 0.95, and
// tick 100 sets it to exactly 1.0.
TEST_F(StoreFixture, AMorphOfDuration20StepsEveryFifthTickAndLandsAtTick100) {
    store.setMorphEnabled(true);
    store.setMorphDuration(20);
    a.value = 0.0f;
    store.storeCurrent();
    a.value = 1.0f;
    store.storeCurrent();
    storeInto(1, 0.0f, 0.8f);
    // Recalls nothing, as pattern 0 is still current. The move to pattern 1 further down is what
    // makes the next selection of 0 a real recall.
    store.selectPattern(0);
    a.value = 0.0f; // start of the glide towards 1.0
    store.selectPattern(1);
    store.selectPattern(0);
    ASSERT_TRUE(a.morphing);
    EXPECT_EQ(store.morphTicksLeft(), 100);
    const float start = a.value;
    for (int t = 1; t <= 4; ++t) store.tick();
    EXPECT_FLOAT_EQ(a.value, start) << "no step before tick 5";
    store.tick();
    EXPECT_EQ(a.steps, 1);
    for (int t = 6; t <= 99; ++t) store.tick();
    EXPECT_EQ(a.steps, 19);
    EXPECT_TRUE(a.morphing);
    EXPECT_NE(a.value, 1.0f);
    store.tick();
    EXPECT_FALSE(a.morphing);
    EXPECT_FLOAT_EQ(a.value, 1.0f);
    EXPECT_EQ(store.morphTicksLeft(), 0);
}

TEST_F(StoreFixture, AStalledHostEndsTheMorphAfterTwoSecondsOfIdle) {
    store.setMorphEnabled(true);
    a.value = 0.2f;
    store.selectPattern(4); // empty: glides to the defaults
    ASSERT_TRUE(a.morphing);
    // The last sign of life from the audio side, at time 1000. The limit is exclusive: at 3000 the
    // morph goes on, at 3001 idle ends it.
    store.tick();
    timeNow += 2000;
    store.idle();
    EXPECT_TRUE(a.morphing) << "2000 ms is not yet more than 2000 ms";
    timeNow += 1;
    store.idle();
    EXPECT_FALSE(a.morphing);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_EQ(store.morphTicksLeft(), 0);
}

TEST_F(StoreFixture, RecallDuringAMorphRestartsTheCount) {
    store.setMorphEnabled(true);
    store.setMorphDuration(10);
    store.selectPattern(1);
    for (int t = 0; t < 7; ++t) store.tick();
    store.selectPattern(2);
    // Ten steps of five ticks. Had the count carried on from the first recall, 43 would be left
    // after the seven ticks.
    EXPECT_EQ(store.morphTicksLeft(), 50);
}

TEST_F(StoreFixture, MorphDurationReachesEveryItemAndStaysPositive) {
    store.setMorphDuration(40);
    EXPECT_EQ(a.morphSteps, 40);
    EXPECT_EQ(curve.morphSteps, 40);
    store.setMorphDuration(0);
    // Zero is raised to the minimum; items divide the distance of a glide by their step count.
    EXPECT_EQ(store.morphDuration(), CPatternStore::kMinMorphDuration);
    store.setMorphEnabled(true);
    EXPECT_TRUE(b.morphEnabled);
}

TEST_F(StoreFixture, HoldingAPatternButtonStoresIntoItAndFlashesTheLed) {
    a.value = 0.42f;
    store.pressCell(3, 0);
    EXPECT_TRUE(grid.isRunning(CPatternGridHost::kHoldTimer, 800));
    store.holdTimerElapsed();
    EXPECT_FLOAT_EQ(led.value, 1.0f);
    EXPECT_TRUE(grid.isRunning(CPatternGridHost::kLedTimer, 500));
    EXPECT_TRUE(store.hasPattern(3, 0, 0));
    // Changed after the store, so that a recall on release would show up as 0.42.
    a.value = 0.9f;
    store.release();
    EXPECT_FLOAT_EQ(a.value, 0.9f) << "the release after a hold recalls nothing";
    EXPECT_TRUE(reports.empty());
    store.ledTimerElapsed();
    EXPECT_FLOAT_EQ(led.value, 0.0f);
    EXPECT_FALSE(grid.isRunning(CPatternGridHost::kLedTimer, 500));

    store.selectPattern(0);
    store.selectPattern(3);
    EXPECT_FLOAT_EQ(a.value, 0.42f);
}

TEST_F(StoreFixture, AShortClickRecallsAndReportsTheParameter) {
    storeInto(8, 0.7f, 0.1f);
    store.selectPattern(0);
    // Leaves only what the click itself reports.
    reports.clear();
    store.pressCell(3, 1);
    store.release();
    EXPECT_FLOAT_EQ(a.value, 0.7f);
    EXPECT_FALSE(grid.isRunning(CPatternGridHost::kHoldTimer, 800));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 50);
    // The 25 patterns are spread over 0 to 1, so pattern n is sent as n / 24. Column 3 of row 1 is
    // pattern 8.
    EXPECT_FLOAT_EQ(reports[0].second, 8.0f / 24.0f);
    EXPECT_EQ(store.previousX(), 0);
}

// Here the press stores at once and needs no hold timer, and the recall follows on release. The
// order matters: recalling the empty pattern 3 first would put 0.5 over the 0.33 that belongs to
// pattern 0.
TEST_F(StoreFixture, AutoStoreSavesThePatternBeingLeftThenRecallsTheClickedOne) {
    store.setAutoStore(true);
    a.value = 0.33f;
    store.pressCell(3, 0);
    EXPECT_TRUE(store.hasPattern(0, 0, 0));
    EXPECT_FALSE(grid.isRunning(CPatternGridHost::kHoldTimer, 800));
    EXPECT_FLOAT_EQ(led.value, 1.0f);
    store.release();
    EXPECT_FLOAT_EQ(a.value, 0.5f) << "pattern 3 was empty: defaults";
    store.pressCell(0, 0);
    store.release();
    EXPECT_FLOAT_EQ(a.value, 0.33f);
}

TEST_F(StoreFixture, PressesOutsideTheCellBitmapsAreIgnored) {
    EXPECT_FALSE(store.pressAt(14, 3)); // the gap between cells
    EXPECT_FALSE(store.pressAt(75, 3)); // right of the grid
    EXPECT_FALSE(store.pressAt(-1, 3));
    // This point lies in column 1, row 2, as the position after the release shows.
    EXPECT_TRUE(store.pressAt(16, 31));
    store.release();
    EXPECT_EQ(store.currentX(), 1);
    EXPECT_EQ(store.currentY(), 2);
}

// Bank form of the pattern section: 25 cells x items, the current records,
// 25 names, the current column and row.
TEST_F(StoreFixture, BankSectionLayoutFollowsCellsThenItems) {
    store.setName(1, 0, "kick");
    curve.points = {0.5f};
    storeInto(1, 0.25f, 0.75f);
    curve.points.clear();
    // Differs from every stored value, so a walk that left some pattern applied would be noticed
    // at the end.
    a.value = 0.125f;
    // The 24 empty cells take 20 bytes each, 480 together, and the stored cell 24 because its
    // curve has one point. With 20 for the current records, 100 for the name lengths, 4 for "kick"
    // and 8 for the position, the total is 636.
    const auto size = store.stateSize(false);
    // 25 cells of (8 + 8 + curve), current records, names, column and row.
    EXPECT_EQ(size, 24 * (8 + 8 + 4) + (8 + 8 + 8) + (8 + 8 + 4) + 25 * 4 + 4 + 8);
    std::vector<std::uint8_t> blob(static_cast<std::size_t>(size));
    CRecordWriter out(blob.data(), blob.size());
    store.writeState(out, false);
    EXPECT_EQ(out.written(), std::size_t(size));
    EXPECT_FALSE(out.overflowed());

    CRecordReader in(blob.data(), blob.size());
    // cell 0 (0,0): defaults of never stored items
    EXPECT_FLOAT_EQ(in.f32(), 0.5f);
    EXPECT_EQ(in.i32(), -1);
    EXPECT_FLOAT_EQ(in.f32(), 0.8f);
    // Passes the second control's learned number and the count of the empty curve.
    in.skip(4 + 4);
    // cell 1 is (1,0), the stored one
    EXPECT_FLOAT_EQ(in.f32(), 0.25f);
    in.skip(4);
    EXPECT_FLOAT_EQ(in.f32(), 0.75f);
    in.skip(4);
    EXPECT_EQ(in.i32(), 1);
    EXPECT_FLOAT_EQ(in.f32(), 0.5f);
    EXPECT_FLOAT_EQ(a.value, 0.125f) << "the walk puts the edit state back";
    EXPECT_TRUE(curve.points.empty());
}

TEST_F(StoreFixture, BankStateRoundTripsIntoAFreshStore) {
    store.setName(2, 3, "break");
    storeInto(17, 0.2f, 0.6f);
    store.selectPattern(9);
    // learned belongs to the item and not to its snapshots, so the same 21 is written into the
    // record of every cell as well as the current one.
    a.learned = 21;
    const auto blob = save(store, false);

    FakeControl a2, b2;
    FakeCurve c2;
    CPatternStore other;
    other.addItem(&a2);
    other.addItem(&b2);
    other.addItem(&c2);
    CRecordReader check(blob.data(), blob.size());
    ASSERT_TRUE(other.checkState(check, false));
    EXPECT_EQ(check.remaining(), 0u);
    // A reader moves forward as it is used, so the check and the read each need their own.
    CRecordReader in(blob.data(), blob.size());
    other.readState(in, false);
    EXPECT_EQ(other.currentPattern(), 9);
    EXPECT_EQ(other.name(2, 3), "break");
    EXPECT_EQ(a2.learned, 21);

    // Comparing the bytes covers what is not looked at one by one, such as the values stored in
    // pattern 17.
    EXPECT_EQ(save(other, false), blob);
}

TEST_F(StoreFixture, EveryTruncationOfABankSectionFailsTheCheck) {
    // Two points make the stored curve record longer than an empty one, so some cuts fall inside a
    // list.
    curve.points = {0.1f, 0.2f};
    store.storeCurrent();
    const auto blob = save(store, false);
    for (std::size_t n = 0; n < blob.size(); ++n) {
        CRecordReader in(blob.data(), n);
        EXPECT_FALSE(store.checkState(in, false)) << n;
    }
}

// fromEnd counts bytes back from the end of the section. The row takes the last four and the
// column the four before. The last name is empty, so its length sits right ahead of them, at 12.
struct DamageCase {
    const char* what;
    std::size_t fromEnd;
    std::int32_t value;
};

TEST_F(StoreFixture, DamagedCountsAndCellsFailTheCheck) {
    const auto blob = save(store, false);
    const DamageCase cases[] = {{"column 5", 8, 5},
                                {"row -1", 4, -1},
                                {"last name length -1", 12, -1},
                                {"last name too long", 12, 1000}};
    for (const auto& c : cases) {
        auto damaged = blob;
        // The writer sees only the four bytes to be replaced; the rest of the section stays valid,
        // so a failure comes from that one number.
        CRecordWriter patch(damaged.data() + damaged.size() - c.fromEnd, 4);
        patch.i32(c.value);
        CRecordReader in(damaged.data(), damaged.size());
        EXPECT_FALSE(store.checkState(in, false)) << c.what;
    }
}

TEST_F(StoreFixture, ProgramFormCarriesOnlyTheEditStateAndTheCurrentName) {
    store.selectPattern(2);
    store.setName(2, 0, "fill");
    a.value = 0.9f;
    const auto size = store.stateSize(true);
    // Two controls of 8 bytes, the empty curve's count, the name's length and the four letters of
    // "fill": 28 bytes.
    EXPECT_EQ(size, 8 + 8 + 4 + 4 + 4);
    const auto blob = save(store, true);
    EXPECT_EQ(blob.size(), std::size_t(size));

    storeInto(5, 0.1f, 0.1f);
    store.selectPattern(2);
    a.value = 0.0f;
    CRecordReader check(blob.data(), blob.size());
    ASSERT_TRUE(store.checkState(check, true));
    CRecordReader in(blob.data(), blob.size());
    store.readState(in, true);
    EXPECT_FLOAT_EQ(a.value, 0.9f);
    EXPECT_EQ(store.name(2, 0), "fill");
    EXPECT_TRUE(store.hasPattern(0, 1, 0)) << "stored patterns stay";
    // Cell 0, 1 is pattern 5. Recalling it shows that its values outlived the read, not just the
    // fact that something is stored there.
    store.pressCell(0, 1);
    store.release();
    EXPECT_FLOAT_EQ(a.value, 0.1f);
}

} // namespace
