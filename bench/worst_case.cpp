// The audio thread at its worst: 60 s at 64-frame blocks with a pattern
// morph every bar, program changes and a learned controller sweeping, then
// loop loads on another thread while paced blocks run. Reports the slowest
// block as a share of its real-time budget, the median block, the heap
// allocations made on the audio thread and the frames held per load.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set around every call the audio thread makes into the instance.
thread_local bool inAudio = false;
std::atomic<std::size_t> audioAllocations{0};

void* counted(std::size_t size) {
    if (inAudio) audioAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (inAudio) audioAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using vxtest::EventList;
using vxtest::midiEvent;

constexpr std::int32_t kFrames = 64;
constexpr double kRate = 44100.0;
constexpr int kSeconds = 60;
constexpr int kBlocks = int(kSeconds * kRate) / kFrames;
// 120 beats per minute, four beats a bar.
constexpr int kBlocksPerBar = int(2.0 * kRate) / kFrames;
constexpr int kLearned = 20;
constexpr int kStoredPatterns = 8;

class Instance {
public:
    Instance() : plugin(std::make_unique<CVstPlugin>(vxtest::playingHost)) {
        vxtest::hostTime = {};
        vxtest::hostTime.tempo = 120.0;
        vxtest::hostTime.sampleRate = kRate;
        vxtest::hostTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
        plugin->setSampleRate(float(kRate));
        plugin->resume();
    }
    bool prepare() {
        CEngine& e = engine();
        if (!e.loops.bank.currentSlot()->loadLoop(loopPath(), "demo_loop.wav")) return false;
        e.modules.flangerLeft.input(CFlanger::kMix, 0.6f);
        e.modules.pingPongDelay.input(CPingPongDelay::kMix, 0.4f);
        e.modules.distortionLeft.input(CDistortion::kGain, 0.3f);
        e.learnMap.append(&e.controls.lfoSpeedKnob, CMidiLearnMap::kLearnInput, kLearned);
        CPatternStore& store = e.patterns;
        store.setMorphEnabled(true);
        for (int n = 0; n < kStoredPatterns; ++n) {
            store.selectPattern(n);
            e.controls.delayFeedbackKnob.set(float(n) / kStoredPatterns);
            e.controls.envRangeKnob.set(1.0f - float(n) / kStoredPatterns);
            e.modules.postFilterCurve.input(CPostFilterCurve::kRandomize, 0.0f);
            store.storeCurrent();
        }
        // Every block sweeps the controller; every other bar a program change.
        for (int k = 0; k < 128; ++k) {
            auto list = std::make_unique<EventList>();
            list->controller(k % kFrames, kLearned, k);
            lists.push_back(std::move(list));
        }
        programChange.add(midiEvent(10, 0xC0, 3, 0)).controller(20, kLearned, 64);
        for (auto& l : lists) headers.push_back(l->events());
        programHeader = programChange.events();
        return true;
    }
    static std::string loopPath() { return std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav"; }
    CEngine& engine() { return plugin->getEngine(); }

    // One host block; its wall-clock and its thread's processor time, in seconds.
    struct Took {
        double wall;
        double cpu;
    };
    Took block(int b) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        inAudio = true;
        const bool bar = b % kBlocksPerBar == 0;
        plugin->processEvents(bar && (b / kBlocksPerBar) % 2 ? programHeader : headers[std::size_t(b % 128)]);
        if (bar) plugin->setParameter(50, float(b / kBlocksPerBar % kStoredPatterns) / 24.0f);
        plugin->processReplacing(nullptr, outs, kFrames);
        inAudio = false;
        const double cpu = threadSeconds() - cpuStart;
        vxtest::hostTime.samplePos += kFrames;
        vxtest::hostTime.ppqPos += double(kFrames) / 22050.0;
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpu};
    }
    // Processor time of the calling thread: a block the system preempted
    // still costs only what it computed.
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }

private:
    std::unique_ptr<CVstPlugin> plugin;
    std::vector<std::unique_ptr<EventList>> lists;
    std::vector<vst2::VstEvents*> headers;
    EventList programChange;
    vst2::VstEvents* programHeader = nullptr;
    std::vector<float> left = std::vector<float>(kFrames), right = std::vector<float>(kFrames);
    float* outs[2] = {left.data(), right.data()};
};

void BM_WorstCaseBlocks(benchmark::State& state) {
    constexpr double budget = double(kFrames) / kRate;
    // The same 60 s are rendered several times: a block's own cost is the
    // least it took in any render, since on a shared or virtual machine any
    // single block can be stalled by something else (an interrupt, another
    // guest) that its thread's processor time still counts.
    constexpr int kRenders = 5;
    for (auto _ : state) {
        std::vector<double> least(std::size_t(kBlocks), 1e9), wall, firstRender;
        std::size_t allocations = 0;
        for (int render = 0; render < kRenders; ++render) {
            Instance instance;
            if (!instance.prepare()) {
                state.SkipWithError("demo loop did not load");
                return;
            }
            audioAllocations.store(0);
            for (int b = 0; b < kBlocks; ++b) {
                const Instance::Took t = instance.block(b);
                least[std::size_t(b)] = std::min(least[std::size_t(b)], t.cpu);
                if (render == 0) {
                    wall.push_back(t.wall);
                    firstRender.push_back(t.cpu);
                }
            }
            allocations += audioAllocations.load();
        }
        std::vector<double> bars;
        for (int b = 0; b < kBlocks; b += kBlocksPerBar) bars.push_back(least[std::size_t(b)]);
        std::vector<double> cpu = least;
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
        std::sort(firstRender.begin(), firstRender.end());
        std::sort(bars.begin(), bars.end());
        // Blocks that recall a pattern (every bar) are also reported on their own.
        state.counters["slowest_block_pct"] = 100.0 * cpu.back() / budget;
        state.counters["slowest_block_one_render_pct"] = 100.0 * firstRender.back() / budget;
        state.counters["slowest_block_wall_pct"] = 100.0 * wall.back() / budget;
        state.counters["slowest_recall_block_pct"] = 100.0 * bars.back() / budget;
        state.counters["median_recall_block_us"] = 1e6 * bars[bars.size() / 2];
        state.counters["median_block_us"] = 1e6 * cpu[cpu.size() / 2];
        state.counters["p99_block_us"] = 1e6 * cpu[cpu.size() * 99 / 100];
        state.counters["audio_allocations"] = double(allocations);
    }
}
BENCHMARK(BM_WorstCaseBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

// Blocks paced at real time while another thread loads the loop 100 times;
// a held block is one the chain did not run (the meter saw no sample).
void BM_FramesHeldPerLoopLoad(benchmark::State& state) {
    constexpr int kLoads = 100;
    for (auto _ : state) {
        Instance instance;
        if (!instance.prepare()) {
            state.SkipWithError("demo loop did not load");
            return;
        }
        CEngine& e = instance.engine();
        std::atomic<bool> done{false};
        std::atomic<int> held{0};
        audioAllocations.store(0);
        std::thread audio([&] {
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(double(kFrames) / kRate));
            auto next = std::chrono::steady_clock::now();
            for (int b = 0; !done.load(); ++b) {
                const auto before = e.meter.count.load();
                instance.block(b);
                if (e.meter.count.load() == before) held.fetch_add(1);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
        for (int i = 0; i < kLoads; ++i)
            e.loops.bank.currentSlot()->loadLoop(Instance::loopPath(), "demo_loop.wav");
        done.store(true);
        audio.join();
        state.counters["frames_held_per_load"] = double(held.load()) * kFrames / kLoads;
        state.counters["audio_allocations"] = double(audioAllocations.load());
    }
}
BENCHMARK(BM_FramesHeldPerLoopLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
