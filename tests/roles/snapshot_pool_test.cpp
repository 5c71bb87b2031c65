// Snapshots come from the pool's blocks: made ahead, handed out and taken
// back from any thread without reaching the heap.
#include "controls/roles/snapshot_pool.h"
#include "controls/roles/stored_item.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks the block pool behind new and delete of snapshot types: which size class a snapshot lands
// in, how the free count and the shortfall count move, and that threads do not get the same block.
// The pool's state is static and carries over from test to test, so the tests compare with counts
// taken just before instead of fixed numbers.
struct Small : CSnapshot {
    int value = 0;
};
struct Large : CSnapshot {
    std::array<float, 1000> values{};
};
// One byte more than the largest class holds, so no class fits and classOf gives -1.
struct Huge : CSnapshot {
    std::array<char, CSnapshotPool::kLargest + 1> bytes{};
};

TEST(SnapshotPool, SnapshotsTakeTheSmallestClassThatHoldsThem) {
    struct Case {
        const char* what;
        CSnapshot* s;
        int expected;
    };
    const Case cases[] = {
        {"a few bytes", new Small, 0},
        {"four kilobytes", new Large, 6},
        {"more than the largest class", new Huge, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSnapshotPool::classOf(c.s), c.expected) << c.what;
        delete c.s;
    }
    EXPECT_EQ(CSnapshotPool::classOf(nullptr), -1);
}

TEST(SnapshotPool, ABlockMadeAheadIsTakenAndGivenBackWithoutAShortfall) {
    // The temporary serves just to learn the class; it is destroyed at the end of this statement,
    // before anything is counted.
    const int c = CSnapshotPool::classOf(std::unique_ptr<CSnapshot>(new Large).get());
    CSnapshotPool::ensureFree(c, 8);
    ASSERT_GE(CSnapshotPool::freeCount(c), 8u);
    const std::size_t before = CSnapshotPool::shortfalls();
    const std::size_t free = CSnapshotPool::freeCount(c);
    std::vector<CSnapshot*> taken;
    for (int i = 0; i < 8; ++i) taken.push_back(new Large);
    EXPECT_EQ(CSnapshotPool::freeCount(c), free - 8);
    for (CSnapshot* s : taken) delete s;
    EXPECT_EQ(CSnapshotPool::freeCount(c), free);
    EXPECT_EQ(CSnapshotPool::shortfalls(), before);
}

TEST(SnapshotPool, AnEmptyClassGrowsAndCountsTheShortfall) {
    const int c = CSnapshotPool::classOf(std::unique_ptr<CSnapshot>(new Small).get());
    std::vector<CSnapshot*> taken;
    const std::size_t before = CSnapshotPool::shortfalls();
    const std::size_t free = CSnapshotPool::freeCount(c);
    // Takes one more than are free: with 10 free blocks it takes 11, and the last one finds the
    // class empty.
    for (std::size_t i = 0; i <= free; ++i) taken.push_back(new Small);
    EXPECT_GT(CSnapshotPool::shortfalls(), before);
    for (CSnapshot* s : taken) delete s;
}

TEST(SnapshotPool, ThreadsTakingAndGivingAtOnceNeverShareABlock) {
    const int c = CSnapshotPool::classOf(std::unique_ptr<CSnapshot>(new Small).get());
    // The four workers hold at most 4 * 16 = 64 blocks at once, well within the 256 made ready.
    CSnapshotPool::ensureFree(c, 4 * 64);
    std::atomic<int> overlaps{0};
    auto worker = [&](int id) {
        for (int round = 0; round < 2000; ++round) {
            std::array<Small*, 16> mine{};
            for (auto& s : mine) {
                s = new Small;
                s->value = id;
            }
            // Checked after all 16 are taken and marked: if another thread had been given one of
            // these blocks, its id could show here.
            for (auto* s : mine) {
                if (s->value != id) overlaps.fetch_add(1);
                delete s;
            }
        }
    };
    std::vector<std::thread> threads;
    // Ids start at 1, so they differ from the 0 of a fresh Small.
    for (int t = 1; t <= 4; ++t) threads.emplace_back(worker, t);
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
}

} // namespace
