/*
 * Checks the life of snapshots held by a slot, using a counted snapshot type to see how many exist
 * at a given moment. A slot starts empty or with a fresh snapshot, adopts one of its own kind as
 * it is, and puts a fresh one in place of null or of another kind. It frees its current snapshot
 * when it is destroyed, while a replaced one stays alive until someone releases it. SetUp sets the
 * shared count to zero before a test.
 */
#include "controls/roles/snapshot_slot.h"

#include <gtest/gtest.h>

namespace {

// Counts live snapshots so that a leak or a double free shows as a count.
struct Counted : CSnapshot {
    Counted() { ++alive; }
    explicit Counted(int v) : value(v) { ++alive; }
    // Copies count too, so a clone, or a fresh value copied into the slot, shows in alive.
    // Assignment stays uncounted because it creates no object.
    Counted(const Counted& o) : CSnapshot(), value(o.value) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() override { --alive; }
    // The default 7 marks a snapshot the slot made by itself, as the tests pass other numbers.
    int value = 7;
    static inline int alive = 0;
};

// A kind the slot must refuse to adopt or clone.
struct Other : CSnapshot {};

class SnapshotSlot : public ::testing::Test {
protected:
    void SetUp() override { Counted::alive = 0; }
};

TEST_F(SnapshotSlot, StartsEmptyOrWithOneFreshSnapshotAndFreesItWithTheOwner) {
    {
        CSnapshotSlot<Counted> empty;
        CSnapshotSlot<Counted> fresh(CSnapshotSlot<Counted>::kFresh);
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(fresh.current().value, 7);
        EXPECT_EQ(empty.current().value, 7) << "made on first use";
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(SnapshotSlot, AdoptsItsOwnKindAndReplacesAnyOtherWithAFreshOne) {
    struct Case {
        const char* what;
        bool ownKind;
        bool withFresh;
        int expected;
    };
    const Case cases[] = {
        {"own kind", true, false, 3},
        {"own kind, fresh given", true, true, 3},
        {"other kind", false, false, 7},
        {"other kind, fresh given", false, true, 11},
    };
    for (const Case& c : cases) {
        Counted::alive = 0;
        {
            CSnapshotSlot<Counted> slot;
            CSnapshot* given = c.ownKind ? static_cast<CSnapshot*>(new Counted(3)) : new Other;
            EXPECT_EQ(CSnapshotSlot<Counted>::holds(given), c.ownKind) << c.what;
            // The temporary Counted(11) is gone at the end of this statement, so the count of 1
            // below is the adopted snapshot alone.
            Counted& adopted = c.withFresh ? slot.adopt(given, Counted(11)) : slot.adopt(given);
            EXPECT_EQ(adopted.value, c.expected) << c.what;
            EXPECT_EQ(&slot.current(), &adopted) << c.what;
            if (c.ownKind) {
                EXPECT_EQ(&adopted, given) << c.what;
            }
            EXPECT_EQ(Counted::alive, 1) << c.what;
        }
        EXPECT_EQ(Counted::alive, 0) << c.what;
    }
}

TEST_F(SnapshotSlot, NoSnapshotGivenAdoptsAFreshOne) {
    CSnapshotSlot<Counted> slot;
    EXPECT_FALSE(CSnapshotSlot<Counted>::holds(nullptr));
    EXPECT_EQ(slot.adopt(nullptr, Counted(5)).value, 5);
    EXPECT_EQ(Counted::alive, 1);
}

TEST_F(SnapshotSlot, AdoptingLeavesThePreviousSnapshotToItsOwner) {
    auto* previous = new Counted(1);
    {
        CSnapshotSlot<Counted> slot;
        slot.adopt(previous);
        slot.adopt(new Counted(2));
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(previous->value, 1) << "still alive for the store to release";
        // The snapshot released here is no longer current, so it is freed and the current one with
        // value 2 stays.
        slot.release(previous);
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(slot.current().value, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(SnapshotSlot, ReleasingTheCurrentSnapshotForgetsItSoItIsFreedOnce) {
    {
        CSnapshotSlot<Counted> slot(CSnapshotSlot<Counted>::kFresh);
        // After this release the slot must drop its pointer. Otherwise current() would return
        // freed memory and the destructor would free it again.
        slot.release(&slot.current());
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(slot.current().value, 7) << "a new one on the next capture";
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(SnapshotSlot, ClonesOnlyItsOwnKind) {
    const Counted own(4);
    const Other other;
    Counted* copy = CSnapshotSlot<Counted>::cloneOf(&own);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &own);
    EXPECT_EQ(copy->value, 4);
    delete copy;
    EXPECT_EQ(CSnapshotSlot<Counted>::cloneOf(&other), nullptr);
    EXPECT_EQ(CSnapshotSlot<Counted>::cloneOf(nullptr), nullptr);
}

} // namespace
