// One thread replaces the loop again and again while another renders
// blocks: every block must come from one whole loop, never from a loop
// half exchanged. Run under the thread and address sanitizers too.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/engine.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace wavtest;

namespace {

struct NoHost : CHostLink {
    bool acceptParameters() const override { return accept.load(); }
    void setAcceptParameters(bool on) override { accept.store(on); }
    void setParameterAutomated(std::int32_t, float) override {}
    const CTransportInfo* transport() override { return nullptr; }
    std::int32_t outputLatency() override { return 0; }
    std::atomic<bool> accept{true};
};

TEST(LoopExchangeStress, RenderingNeverSeesAHalfExchangedLoop) {
    TempDir temp;
    // Two loops told apart by sign and length: any mix of one's length with
    // the other's samples reads out of bounds or changes sign inside a block.
    const std::string positive = temp.write("up.wav", wav(Format{}, constant16(300, 12000)));
    Format stereo;
    stereo.channels = 2;
    const std::string negative = temp.write("down.wav", wav(stereo, constant16(77, -9000, 2)));

    NoHost host;
    auto engine = std::make_unique<CEngine>(&host);
    engine->syncToHost.store(false);
    engine->bypassSwitch.store(1.0f);
    engine->playbackMode.store(CEngine::kAlways);
    engine->masterVolumeLeft.store(1.0f);
    engine->masterVolumeRight.store(1.0f);
    CSampleSlot& slot = engine->loops.bank.slot(0);
    ASSERT_TRUE(slot.loadLoop(positive, "up.wav"));
    slot.input(CSampleSlot::kPlayStop, 1.0f);

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0}, mixed{0}, silent{0};
    std::thread audio([&] {
        CBlockContext context;
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        while (!done.load()) {
            std::fill(l.begin(), l.end(), 5.0f);
            CBlockChain::run(*engine, context, nullptr, outs, 64, true);
            // Every block is the old loop, the new loop or (held) silence, whole.
            const float expect = l[0] > 0.0f ? 0.99f : l[0] < 0.0f ? -0.99f : 0.0f;
            bool same = true;
            for (int i = 0; i < 64; ++i)
                if (l[i] != expect || r[i] != expect) same = false;
            if (l[0] == 0.0f) silent.fetch_add(1);
            if (!same) mixed.fetch_add(1);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(slot.loadLoop(i % 2 ? positive : negative, "x.wav"));
    // Let the renderer run at least a few blocks after the last exchange.
    const int seen = blocks.load();
    while (blocks.load() < seen + 4) std::this_thread::yield();
    done.store(true);
    audio.join();

    EXPECT_EQ(mixed.load(), 0);
    // Held blocks are silent; the rest played a loop.
    EXPECT_GT(blocks.load() - silent.load(), 4);
}

} // namespace
