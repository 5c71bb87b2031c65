// The pattern store's gate: the user-interface side waits for it, the audio
// side only enters a free one, and a thread inside enters again at once.
#include "patterns/store_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

TEST(StoreGate, TheAudioSideIsTurnedAwayWhileTheInterfaceSideHoldsIt) {
    CStoreGate gate;
    std::atomic<bool> held{false}, done{false};
    std::thread ui([&] {
        auto hold = gate.enter();
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    EXPECT_FALSE(gate.tryEnter().owns_lock());
    done = true;
    ui.join();
    EXPECT_TRUE(gate.tryEnter().owns_lock());
}

TEST(StoreGate, TheInterfaceSideWaitsForTheAudioSideToLeave) {
    CStoreGate gate;
    std::atomic<bool> entered{false};
    std::optional<CStoreGate::CHold> audio(gate.tryEnter());
    ASSERT_TRUE(audio->owns_lock());
    std::thread ui([&] {
        auto hold = gate.enter();
        entered = true;
    });
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(entered.load());
    audio.reset();
    ui.join();
    EXPECT_TRUE(entered.load());
}

TEST(StoreGate, AHolderEntersAgainFromEitherSide) {
    CStoreGate gate;
    {
        auto outer = gate.enter();
        EXPECT_TRUE(outer.waited());
        auto inner = gate.enter();
        EXPECT_FALSE(inner.waited());
        EXPECT_TRUE(gate.tryEnter().owns_lock());
    }
    {
        auto audio = gate.tryEnter();
        ASSERT_TRUE(audio.owns_lock());
        // The audio side's randomize ends a morph through the waiting entry.
        auto inner = gate.enter();
        EXPECT_TRUE(inner.owns_lock());
        EXPECT_FALSE(inner.waited());
    }
    // Everything left: another thread gets in.
    std::thread other([&] { EXPECT_TRUE(gate.tryEnter().owns_lock()); });
    other.join();
}

} // namespace
