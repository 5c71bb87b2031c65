// The randomize button on a whole instance.
#include "engine/block_context.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using vxtest::quietHost;

// Returns the whole bank as a copy, so that a state taken before an action can be compared with
// one taken after it.
std::vector<std::uint8_t> bank(CVstPlugin& p) {
    void* data = nullptr;
    const std::int32_t n = p.getChunk(&data, false);
    const auto* b = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(b, b + n);
}

TEST(EngineRandomize, WithEveryFlagClearedNothingChanges) {
    CVstPlugin plugin(quietHost);
    CEngine& engine = plugin.getEngine();
    engine.randomizeFlags.fill(false);
    const auto before = bank(plugin);
    engine.input(CEngine::kRandomize, 0.0f);
    // Comparing whole banks also catches a change in a stored pattern, which reading the controls
    // alone would not show.
    EXPECT_EQ(bank(plugin), before);
}

TEST(EngineRandomize, EveryFlagSetChangesTheEditState) {
    CVstPlugin plugin(quietHost);
    CEngine& engine = plugin.getEngine();
    engine.randomizeFlags.fill(true);
    // The fixed seed makes the draw, and so the outcome of the test, repeatable.
    engine.random.seed(99);
    void* data = nullptr;
    const std::int32_t n = plugin.getChunk(&data, true);
    const auto* b = static_cast<const std::uint8_t*>(data);
    const std::vector<std::uint8_t> before(b, b + n);
    engine.input(CEngine::kRandomize, 0.0f);
    const std::int32_t m = plugin.getChunk(&data, true);
    // The pointer is fetched again because the second getChunk may have put its data elsewhere.
    b = static_cast<const std::uint8_t*>(data);
    EXPECT_NE(std::vector<std::uint8_t>(b, b + m), before);
}

TEST(EngineRandomize, ARunningMorphEndsFirst) {
    CVstPlugin plugin(quietHost);
    CEngine& engine = plugin.getEngine();
    engine.patterns.setMorphEnabled(true);
    engine.patterns.selectPattern(3);
    // The test needs a morph under way. With the flags cleared below, ending that morph is the
    // only effect left to see.
    ASSERT_GT(engine.patterns.morphTicksLeft(), 0);
    engine.randomizeFlags.fill(false);
    engine.input(CEngine::kRandomize, 0.0f);
    EXPECT_EQ(engine.patterns.morphTicksLeft(), 0);
}

TEST(EngineRandomize, ABusyStoreLeavesTheRandomizeToTheNextControlTick) {
    CVstPlugin plugin(quietHost);
    CEngine& engine = plugin.getEngine();
    engine.randomizeFlags.fill(true);
    std::atomic<bool> held{false}, done{false};
    std::thread ui([&] {
        // The lock is held for the life of this thread's lambda, and held is set only once it has
        // been taken, so the main thread cannot get there first.
        auto lock = engine.patterns.exclusive();
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    const float before = engine.controls.synthDecayKnob.get();
    // Were this call to wait for the store, the test would hang, since done is set only after it
    // returns.
    engine.input(CEngine::kRandomize, 0.0f);
    EXPECT_TRUE(engine.randomizePending.load()) << "the caller did not wait";
    EXPECT_EQ(engine.controls.synthDecayKnob.get(), before);
    done = true;
    // The join guarantees that the lock is free again, so the tick below can carry out the pending
    // randomize and clear the flag.
    ui.join();
    CBlockContext context;
    engine.controlTick(context, false);
    EXPECT_FALSE(engine.randomizePending.load());
    EXPECT_NE(engine.controls.synthDecayKnob.get(), before);
}

} // namespace
