/*
 * Gives the pattern store two participants to work on, each keeping live values beside a heap
 * snapshot it points to as current. Applying a snapshot adopts the pointer and copies its contents
 * into the live values, while capturing refreshes current from them and returns that same pointer,
 * not a copy. Releasing deletes a snapshot and clears current if it was that one, so the
 * destructor does not delete it twice. Records can be written from the live values or from a
 * snapshot that was never applied.
 */
#pragma once

// Small stored items that behave like the real participants: a control that
// glides on recall, and an item whose record size depends on its content.
#include "controls/roles/stored_item.h"

#include <algorithm>
#include <vector>

// The copy constructor counts too, since a clone is destroyed like any other snapshot and would
// otherwise pull alive below the true number.
struct FakeSnapshot : CSnapshot {
    explicit FakeSnapshot(float v) : value(v) { ++alive; }
    FakeSnapshot(const FakeSnapshot& o) : CSnapshot(), value(o.value) { ++alive; }
    ~FakeSnapshot() override { --alive; }
    float value;
    static inline int alive = 0;
};

class FakeControl : public CStoredItem {
public:
    explicit FakeControl(float def = 0.5f) : defaultValue(def), value(def), current(new FakeSnapshot(def)) {}
    ~FakeControl() override { delete current; }

    void apply(CSnapshot* s) override {
        auto* f = static_cast<FakeSnapshot*>(s);
        if (f == nullptr) f = new FakeSnapshot(defaultValue);
        // The former current is not deleted here; whoever holds it has to release it.
        current = f;
        target = f->value;
        if (morphEnabled) {
            // Gliding from 0.2 to 0.5 in 20 steps adds 0.015 per step; value itself stays put
            // until morphStep.
            increment = (target - value) / float(morphSteps);
            morphing = true;
        } else {
            value = target;
        }
        ++sends;
    }
    CSnapshot* clone(const CSnapshot* s) override {
        return s ? new FakeSnapshot(*static_cast<const FakeSnapshot*>(s)) : nullptr;
    }
    CSnapshot* capture() override {
        // Mid-glide the target is saved, so a pattern never keeps a half-way value. current must
        // not be null here, which it is after its own release until the next apply.
        current->value = morphing ? target : value;
        return current;
    }
    void release(CSnapshot* s) override {
        if (s == current) current = nullptr;
        delete s;
    }
    void morphStep() override {
        if (!morphing) return;
        value = std::clamp(value + increment, 0.0f, 1.0f);
        ++steps;
    }
    void morphEnd() override {
        if (!morphing) return;
        // Lands exactly on the target, whatever rounding the added increments left behind.
        value = target;
        morphing = false;
    }
    std::int32_t recordSize() override { return 8; }
    void writeRecord(CRecordWriter& out) override {
        out.f32(value);
        out.i32(learned);
    }
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override {
        const auto* f = static_cast<const FakeSnapshot*>(s);
        out.f32(f ? f->value : defaultValue);
        out.i32(learned);
    }
    void readRecord(CRecordReader& in) override {
        value = std::clamp(in.f32(), 0.0f, 1.0f);
        learned = in.i32();
    }

    float defaultValue;
    float value;
    float target = 0.0f;
    float increment = 0.0f;
    bool morphing = false;
    int steps = 0;
    int sends = 0;
    std::int32_t learned = -1;
    FakeSnapshot* current;
};

// Record: int32 count, then count floats (like the post-filter curve).
class FakeCurve : public CStoredItem {
public:
    struct Snap : CSnapshot {
        std::vector<float> points;
    };
    FakeCurve() : current(new Snap) {}
    ~FakeCurve() override { delete current; }

    void apply(CSnapshot* s) override {
        current = s ? static_cast<Snap*>(s) : new Snap;
        points = current->points;
    }
    CSnapshot* clone(const CSnapshot* s) override {
        return s ? new Snap(*static_cast<const Snap*>(s)) : nullptr;
    }
    CSnapshot* capture() override {
        current->points = points;
        return current;
    }
    void release(CSnapshot* s) override {
        if (s == current) current = nullptr;
        delete s;
    }
    std::int32_t recordSize() override { return 4 + 4 * std::int32_t(points.size()); }
    void writeRecord(CRecordWriter& out) override { writePoints(points, out); }
    std::int32_t recordSizeOf(const CSnapshot* s) override {
        return s ? 4 + 4 * std::int32_t(static_cast<const Snap*>(s)->points.size()) : 4;
    }
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override {
        writePoints(s ? static_cast<const Snap*>(s)->points : std::vector<float>{}, out);
    }
    static void writePoints(const std::vector<float>& list, CRecordWriter& out) {
        out.i32(std::int32_t(list.size()));
        for (float p : list) out.f32(p);
    }
    void readRecord(CRecordReader& in) override {
        const std::int32_t n = in.i32();
        points.clear();
        // A failed read ends the loop, so a count larger than the data cannot keep it running.
        for (std::int32_t i = 0; i < n && !in.failed(); ++i) points.push_back(in.f32());
    }
    bool checkRecord(CRecordReader& in) override {
        const std::int32_t n = in.i32();
        // The sign is tested before the cast, as -1 would turn into a huge std::size_t. The points
        // stay untouched.
        return !in.failed() && n >= 0 && n <= 64 && in.skip(std::size_t(n) * 4);
    }

    std::vector<float> points;
    Snap* current;
};
