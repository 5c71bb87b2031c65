#pragma once

#include "base/record_io.h"
#include "base/relaxed.h"
#include "controls/roles/snapshot_pool.h"

#include <cstddef>
#include <cstdint>

// A stored item's values in its own layout; each item defines its own kind.
// Snapshots live in CSnapshotPool: a recall on the audio thread makes and
// frees them without reaching the heap.
struct CSnapshot {
    virtual ~CSnapshot() = default;
    static void* operator new(std::size_t size) { return CSnapshotPool::allocate(size); }
    static void operator delete(void* p, std::size_t size) { CSnapshotPool::deallocate(p, size); }
};

// Participation in patterns (snapshots, morphing) and in the saved state.
class CStoredItem {
public:
    static constexpr int kDefaultMorphSteps = 20;

    virtual ~CStoredItem() = default;

    // Adopts s as the current snapshot (nullptr: a fresh one with defaults).
    virtual void apply(CSnapshot* s) { delete s; }
    // A new copy of s.
    virtual CSnapshot* clone(const CSnapshot* s) {
        (void)s;
        return nullptr;
    }
    // Fills the current snapshot and returns it (still owned by the item).
    virtual CSnapshot* capture() { return nullptr; }
    // Frees s; forgets it when it is the current snapshot.
    virtual void release(CSnapshot* s) { delete s; }
    virtual void morphStep() {}
    virtual void morphEnd() {}
    virtual std::int32_t recordSize() { return 0; }
    virtual void writeRecord(CRecordWriter& out) { (void)out; }
    // The record that apply(s) without a morph (nullptr: the defaults) and
    // then writeRecord would write, worked out without applying anything:
    // the bank state is written while the audio side plays the live values.
    // Only an item that keeps no pattern values may leave these as they are.
    virtual std::int32_t recordSizeOf(const CSnapshot* s) {
        (void)s;
        return recordSize();
    }
    virtual void writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
        (void)s;
        writeRecord(out);
    }
    virtual void readRecord(CRecordReader& in) { (void)in; }
    // Walks over one record without applying it; false when it does not fit.
    // Items whose record size depends on its content override this.
    virtual bool checkRecord(CRecordReader& in) { return in.skip(std::size_t(recordSize())); }

    CStoredItem* next = nullptr;
    // Set by the store on either side, read by a recall on the other.
    CRelaxed<std::int32_t> morphSteps = kDefaultMorphSteps;
    float version = 1.0f;
    CRelaxed<bool> morphEnabled = true;
};
