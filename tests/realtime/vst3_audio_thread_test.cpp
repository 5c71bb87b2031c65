// The VST 3 process call played as a host plays it: notes, controllers and
// program changes as hidden parameters, host parameters inside the blocks
// (so the blocks are cut), the host's transport, and a learned controller
// reported back in the output changes. In the linux-rtsan build nothing of
// it may allocate, lock or wait.
#include "engine/engine.h"
#include "formats/vst3/vst3_plugin.h"
#include "tests/midi/click_loop.h"
#include "tests/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

// Plays a VST 3 instance for 2000 blocks on a thread of its own and checks its output, its meter
// and the parameter changes it reports. The input is built beforehand by script() as 48 blocks
// that the audio loop repeats, and the reported changes go into FixedChanges, whose storage is a
// fixed array, so the test's side of the process call needs no heap. The main thread sets the
// plug-in up, loads a loop and binds a controller before the audio thread starts, and reads the
// results after joining it.
constexpr std::int32_t kFrames = 128;
constexpr int kLearned = 20;

// Output changes of fixed room, as a host prepares them before a block.
class FixedChanges final : public IParameterChanges {
public:
    // Keeps just the parameter and the number of points, which is what the test counts; offsets
    // and values are dropped, so getPoint has nothing to give.
    class Queue final : public IParamValueQueue {
    public:
        VX_TEST_UNKNOWN(IParamValueQueue)
        ParamID VX_VST3_CALL getParameterId() override { return id; }
        int32 VX_VST3_CALL getPointCount() override { return count; }
        tresult VX_VST3_CALL getPoint(int32, int32&, ParamValue&) override { return kResultFalse; }
        tresult VX_VST3_CALL addPoint(int32, ParamValue, int32& index) override {
            // Room for 16 points: the 17th and later ones are accepted but report index 15 and
            // leave the count at 16.
            index = count < 16 ? count++ : count - 1;
            return kResultOk;
        }
        ParamID id = 0;
        int32 count = 0;
    };
    VX_TEST_UNKNOWN(IParameterChanges)
    int32 VX_VST3_CALL getParameterCount() override { return used; }
    IParamValueQueue* VX_VST3_CALL getParameterData(int32 i) override { return &queues[std::size_t(i)]; }
    // Returns the queue already open for this parameter, or opens the next one. With all 64 in use
    // it returns null instead of growing.
    IParamValueQueue* VX_VST3_CALL addParameterData(const ParamID& id, int32& index) override {
        for (int32 i = 0; i < used; ++i)
            if (queues[std::size_t(i)].id == id) return &queues[std::size_t(index = i)];
        if (used == int32(queues.size())) return nullptr;
        // The test empties the list by setting used to 0, which leaves old queues in the array;
        // this clears the point count of the earlier block.
        queues[std::size_t(used)] = Queue{};
        queues[std::size_t(used)].id = id;
        index = used;
        return &queues[std::size_t(used++)];
    }
    std::array<Queue, 64> queues;
    int32 used = 0;
    int points() const {
        int n = 0;
        for (int32 i = 0; i < used; ++i) n += queues[std::size_t(i)].count;
        return n;
    }
};

struct Block {
    vst3test::EventList events;
    vst3test::ParameterChanges changes;
};

std::vector<Block> script() {
    std::vector<Block> blocks(48);
    for (int k = 0; k < 48; ++k) {
        Block& b = blocks[std::size_t(k)];
        const int key = 60 + k % 12;
        b.events.noteOn(k % 7, key, 0.8f);
        b.events.noteOff(40 + k % 9, key);
        // Hidden controller parameters are numbered 1000 plus the controller, so this is the
        // sustain pedal: up for blocks 0 to 7, down for 8 to 15, and so on.
        b.changes.add(1064, 3, (k / 8) % 2 ? 1.0 : 0.0);
        b.changes.add(ParamID(1000 + kLearned), 5, double((k * 9) % 128) / 127.0);
        // Every fourth block sends a program change as number / 127; over 48 blocks the numbers
        // run from 0 to 11.
        if (k % 4 == 0) b.changes.add(1200, 20, double((k / 4) % 27) / 127.0);
        // The first offset runs from 30 to 77, so it stays before the second point at 90 and the
        // queue is in time order.
        b.changes.add(35, 30 + k % 50, double(k % 10) / 10.0);
        b.changes.add(35, 90, 0.5);
        if (k % 3 == 0) b.changes.add(50, 0, double(k / 3 % 25) / 24.0);
    }
    return blocks;
}

} // namespace

TEST(Vst3AudioThread, ProcessPlaysEveryKindOfInputWithoutBlocking) {
    vxtest::ClickLoop loop;
    auto* plugin = new CVst3Plugin();
    // The calls follow the VST 3 life cycle: initialize, setupProcessing, setActive,
    // setProcessing. The end of the test undoes them in reverse.
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, kFrames, 44100.0};
    ASSERT_EQ(plugin->setupProcessing(setup), kResultOk);
    ASSERT_EQ(plugin->setActive(1), kResultOk);
    CEngine& e = plugin->instrument().engine();
    ASSERT_TRUE(e.loops.bank.slot(0).loadLoop(loop.path(), "click.wav"));
    e.learnMap.append(&e.controls.delayFeedbackKnob, CMidiLearnMap::kLearnInput, kLearned);
    plugin->setProcessing(1);

    std::vector<Block> blocks = script();
    FixedChanges reported;
    int badSamples = 0;
    int reportedPoints = 0;
    const int metered = e.meter.count.load();
    std::thread audio([&] {
        std::vector<float> l(kFrames), r(kFrames);
        float* channels[2] = {l.data(), r.data()};
        ProcessContext context{};
        context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTempoValid | ProcessContext::kBarPositionValid;
        context.tempo = 120.0;
        context.sampleRate = 44100.0;
        for (int b = 0; b < 2000; ++b) {
            Block& block = blocks[std::size_t(b) % blocks.size()];
            AudioBusBuffers out{};
            out.numChannels = 2;
            out.channelBuffers32 = channels;
            ProcessData data{};
            data.symbolicSampleSize = kSample32;
            data.numSamples = kFrames;
            data.numOutputs = 1;
            data.outputs = &out;
            data.inputEvents = &block.events;
            data.inputParameterChanges = &block.changes;
            data.outputParameterChanges = &reported;
            data.processContext = &context;
            // Must come before process: otherwise points() would count the previous blocks'
            // changes again.
            reported.used = 0;
            // A failed call is added to the same counter as non-finite samples, so one check at
            // the end covers both.
            if (plugin->process(data) != kResultOk) ++badSamples;
            reportedPoints += reported.points();
            for (int i = 0; i < kFrames; ++i)
                if (!std::isfinite(l[std::size_t(i)]) || !std::isfinite(r[std::size_t(i)])) ++badSamples;
            context.projectTimeSamples += kFrames;
            // At 120 BPM and 44100 Hz a quarter note lasts 22050 frames, so a block advances the
            // song by about 0.0058 quarters.
            context.projectTimeMusic += double(kFrames) / 22050.0;
        }
    });
    // badSamples and reportedPoints are plain ints; the join makes them readable here.
    audio.join();
    EXPECT_EQ(badSamples, 0);
    // The meter count has to rise by more than 128000, half of the 256000 frames played.
    EXPECT_GT(e.meter.count.load() - metered, 2000 * kFrames / 2) << "the full chain ran";
    EXPECT_GT(reportedPoints, 0) << "the learned controller's moves went out with the blocks";
    plugin->setProcessing(0);
    plugin->setActive(0);
    plugin->terminate();
    // The object is reference counted, so the test gives up its reference instead of deleting it.
    plugin->release();
}
