// Recalls on the audio side take their snapshots from blocks every store has
// had made ahead: stores of several instances recalling at once, every cell
// empty at first, never find the pool short.
#include "patterns/pattern_store.h"
#include "tests/patterns/fake_items.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Instance {
    static constexpr int kItems = 12;
    // Before the store: it gives its patterns back to them as it goes.
    std::array<FakeControl, kItems> items;
    CPatternStore store;
    Instance() {
        store.create(CPatternStore::kColumns, CPatternStore::kRows, nullptr);
        for (auto& i : items) store.addItem(&i);
    }
};

TEST(StorePool, StoresRecallingEveryEmptyCellAtOnceNeverFindThePoolShort) {
    std::vector<std::unique_ptr<Instance>> instances;
    for (int n = 0; n < 4; ++n) instances.push_back(std::make_unique<Instance>());
    const std::size_t before = CSnapshotPool::shortfalls();
    std::vector<std::thread> audio;
    for (auto& i : instances)
        audio.emplace_back([&store = i->store] {
            for (int cell = 1; cell < store.cellCount(); ++cell) {
                store.selectPattern(cell);
                store.tick();
            }
            store.selectPattern(0);
        });
    for (auto& t : audio) t.join();
    EXPECT_EQ(CSnapshotPool::shortfalls(), before);
    for (auto& i : instances) EXPECT_TRUE(i->store.hasPattern(4, 4, Instance::kItems - 1));
}

} // namespace
