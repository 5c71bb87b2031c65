// Ordering and handing out one block's MIDI events: host order (already
// sorted, the usual case) and reversed (the worst an honest host sends).
#include "engine/event_cursor.h"
#include "formats/vst2/vst_event_list.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// Only counts, so the receiver adds next to nothing to the time measured.
struct CountingSink : CEventSink {
    int count = 0;
    void onEvent(const CHostEvent&) override { ++count; }
};

void runSortAndDispatch(benchmark::State& state, bool reversed) {
    const auto n = std::int32_t(state.range(0));
    std::vector<vst2::VstEvent> records(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        records[std::size_t(i)] = {};
        records[std::size_t(i)].type = vst2::kVstMidiType;
        records[std::size_t(i)].byteSize = std::int32_t(sizeof(vst2::VstEvent));
        // One event per frame: for n = 16 the offsets run from 0 to 15, or from 15 down to 0 when
        // reversed.
        records[std::size_t(i)].deltaFrames = reversed ? n - 1 - i : i;
    }
    // The list is a header followed by a run of pointers whose length depends on n, so its size is
    // computed here rather than taken from sizeof.
    const std::size_t bytes = offsetof(vst2::VstEvents, events) + std::size_t(n + 2) * sizeof(void*);
    // Storage in 64-bit words gives the header and the pointers their alignment; the size is
    // rounded up to whole words, 100 bytes becoming 13.
    std::vector<std::uint64_t> storage((bytes + 7) / 8);
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage.data());
    list->numEvents = n;
    vst2::VstEvent** slots = list->events;
    for (std::int32_t i = 0; i < n; ++i) slots[i] = &records[std::size_t(i)];

    CVstEventList view;
    CEventCursor cursor;
    CountingSink sink;
    // One frame beyond the last offset, n - 1, so every event falls due inside the block and the
    // final frame has none.
    const std::int32_t frames = n + 1;
    for (auto _ : state) {
        view.reset(list);
        cursor.setPending(&view);
        cursor.sort();
        for (std::int32_t i = 0; i < frames; ++i) cursor.dispatch(i, &sink);
        // Every run starts from the same empty carry.
        cursor.endBlock(frames);
        cursor.clear();
    }
    benchmark::DoNotOptimize(sink.count);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_EventsInHostOrder(benchmark::State& state) {
    runSortAndDispatch(state, false);
}
void BM_EventsReversed(benchmark::State& state) {
    runSortAndDispatch(state, true);
}

BENCHMARK(BM_EventsInHostOrder)->Arg(16)->Arg(512)->Arg(8192);
BENCHMARK(BM_EventsReversed)->Arg(16)->Arg(512)->Arg(8192);

} // namespace
