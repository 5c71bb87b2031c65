// A whole instance played the way a busy host plays it: blocks of 64 frames
// on one thread with MIDI notes, the sustain pedal, learned controllers,
// program changes and host parameters between blocks, while another thread
// replaces the loop and restores a saved state. The linux-rtsan build checks
// that nothing on the audio side allocates, locks or waits.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/click_loop.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using vxtest::EventList;
using vxtest::midiEvent;

constexpr std::int32_t kFrames = 64;
constexpr int kLearnedA = 20, kLearnedB = 21;

// Everything the audio thread will hand the instance, made before it starts:
// building an event list allocates.
struct Script {
    std::vector<std::unique_ptr<EventList>> lists;
    std::vector<vst2::VstEvents*> headers;

    vst2::VstEvents* at(int block) const { return headers[std::size_t(block) % headers.size()]; }

    static Script make() {
        Script s;
        for (int k = 0; k < 64; ++k) {
            auto list = std::make_unique<EventList>();
            const int key = 60 + k % 12;
            list->note(k % 7, key, 100).noteOff(40 + k % 9, key);
            // The pedal down for a while, then up.
            list->controller(3, 64, (k / 8) % 2 ? 127 : 0);
            list->controller(5, kLearnedA, (k * 9) % 128);
            list->controller(6, kLearnedB, 127 - (k * 5) % 128);
            if (k % 4 == 0) list->add(midiEvent(20, 0xC0, (k / 4) % 27, 0));
            // A note below the slot count selects a slot, loaded or not.
            if (k % 16 == 8) list->note(30, k % 3, 90);
            // On the last frame and past the block: carried into the next ones.
            if (k % 5 == 2) list->note(kFrames - 1, key + 12, 80).noteOff(kFrames + 70, key + 12);
            s.lists.push_back(std::move(list));
        }
        for (auto& l : s.lists) s.headers.push_back(l->events());
        return s;
    }
};

class AudioThread : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::hostTime = {};
        vxtest::hostTime.sampleRate = 44100.0;
        vxtest::hostTime.tempo = 120.0;
        vxtest::hostTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
        plugin = std::make_unique<CVstPlugin>(vxtest::playingHost);
        CEngine& e = plugin->getEngine();
        plugin->setSampleRate(44100.0f);
        plugin->resume();
        ASSERT_TRUE(e.loops.bank.slot(0).loadLoop(first.path(), "first.wav"));
        ASSERT_TRUE(e.loops.bank.slot(2).loadLoop(second.path(), "second.wav"));
        e.learnMap.append(&e.controls.delayFeedbackKnob, CMidiLearnMap::kLearnInput, kLearnedA);
        e.learnMap.append(&e.controls.envRangeKnob, CMidiLearnMap::kLearnInput, kLearnedB);
        e.learnMap.append(&e.controls.processedVolumeFader, CMidiLearnMap::kLearnInput, kLearnedB);
        // Six stored patterns with other knob values and curves; the rest empty.
        CPatternStore& store = e.patterns;
        store.setMorphEnabled(true);
        store.setMorphDuration(3);
        for (int n = 0; n < 6; ++n) {
            store.selectPattern(n);
            e.controls.delayFeedbackKnob.set(float(n) / 6.0f);
            e.controls.lfoSpeedKnob.set(1.0f - float(n) / 6.0f);
            e.modules.postFilterCurve.input(CPostFilterCurve::kRandomize, 0.0f);
            store.storeCurrent();
        }
        saved = save();
    }
    void TearDown() override { plugin.reset(); }

    std::vector<std::uint8_t> save() {
        void* data = nullptr;
        const std::int32_t n = plugin->getChunk(&data, false);
        if (n <= 0 || data == nullptr) return {};
        std::vector<std::uint8_t> blob(static_cast<std::size_t>(n));
        std::memcpy(blob.data(), data, blob.size());
        return blob;
    }

    // The host's audio thread: blocks and the calls hosts make between them.
    void play(int blocks, const std::atomic<bool>* until = nullptr) {
        std::vector<float> l(kFrames), r(kFrames);
        float* outs[2] = {l.data(), r.data()};
        for (int b = 0; b < blocks || (until && !until->load()); ++b) {
            plugin->processEvents(script.at(b));
            if (b % 3 == 0) plugin->setParameter(50, float(b / 3 % 25) / 24.0f);
            if (b % 7 == 0) plugin->setParameter(51, float(b / 7 % 4) / 9.0f);
            if (b % 5 == 0) plugin->setParameter(35, float(b % 100) / 100.0f);
            plugin->processReplacing(nullptr, outs, kFrames);
            if (b % 2) plugin->process(nullptr, outs, kFrames);
            for (int i = 0; i < kFrames; ++i)
                if (!std::isfinite(l[std::size_t(i)]) || !std::isfinite(r[std::size_t(i)])) ++badSamples;
            vxtest::hostTime.samplePos += kFrames;
            vxtest::hostTime.ppqPos += double(kFrames) / 22050.0;
            played.fetch_add(1);
        }
    }
    // Waits until the audio thread has played n more blocks.
    void awaitBlocks(int n) {
        const int until = played.load() + n;
        while (played.load() < until) std::this_thread::yield();
    }

    vxtest::ClickLoop first, second;
    std::unique_ptr<CVstPlugin> plugin;
    Script script = Script::make();
    std::vector<std::uint8_t> saved;
    std::atomic<int> played{0};
    int badSamples = 0;
};

TEST_F(AudioThread, PlaysEveryKindOfInputWithoutBlocking) {
    const std::size_t shortfalls = CSnapshotPool::shortfalls();
    const int metered = plugin->getEngine().meter.count.load();
    // A thread of its own, as in every host: the instance was made here.
    std::thread audio([&] { play(3000); });
    audio.join();
    EXPECT_EQ(badSamples, 0);
    // The full chain ran (it meters every sample), not only the idle path.
    EXPECT_GT(plugin->getEngine().meter.count.load() - metered, 3000 * kFrames / 2);
    // Every recall, of stored and of empty patterns, found its snapshots made.
    EXPECT_EQ(CSnapshotPool::shortfalls(), shortfalls);
}

TEST_F(AudioThread, KeepsPlayingWhileLoopsAndStatesChangeOnAnotherThread) {
    std::atomic<bool> done{false};
    std::thread audio([&] { play(200, &done); });
    CEngine& e = plugin->getEngine();
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(e.loops.bank.slot(0).loadLoop(i % 2 ? first.path() : second.path(), "again.wav"));
        awaitBlocks(3);
        EXPECT_EQ(plugin->setChunk(saved.data(), std::int32_t(saved.size()), false), 1);
        e.editorIdle();
        awaitBlocks(3);
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(badSamples, 0);
}

TEST_F(AudioThread, ASaveNeverLetsTheAudioSidePlayAnotherPatternsValues) {
    CEngine& e = plugin->getEngine();
    // A speed no stored pattern has.
    e.controls.lfoSpeedKnob.set(0.05f);
    const float speed = e.modules.lfoFilter.speedValue();
    std::atomic<bool> done{false};
    std::atomic<int> strays{0};
    std::thread audio([&] {
        std::vector<float> l(kFrames), r(kFrames);
        float* outs[2] = {l.data(), r.data()};
        while (!done.load()) {
            plugin->processReplacing(nullptr, outs, kFrames);
            if (e.modules.lfoFilter.speedValue() != speed) strays.fetch_add(1);
            played.fetch_add(1);
        }
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(save().empty());
        awaitBlocks(2);
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(strays.load(), 0) << "blocks that ran with another pattern's LFO speed";
}

} // namespace
