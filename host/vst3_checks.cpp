/*
 * Exercises a VST 3 bundle the way a host would and reports each finding as pass, fail or skip.
 * Every check loads its own instances from the bundle path, so no plug-in object is carried from
 * one check to the next. The checks that need sound share one fixed render, whose input is the
 * same on each call; this is what makes two renders comparable. The table at the end gives the
 * names and the order.
 */
#include "host/vst3_checks.h"

#include "host/host_error.h"
#include "host/vst3_plugin.h"

#include <cmath>

namespace {

constexpr std::int32_t kBlock = 512;

CMidiFile::TimedEvent note(std::int64_t frame, std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
    CMidiFile::TimedEvent e;
    e.frame = frame;
    e.bytes[0] = status;
    e.bytes[1] = key;
    e.bytes[2] = velocity;
    e.size = 3;
    return e;
}

// Two seconds at 44.1 kHz with a few notes; the output interleaved.
std::vector<float> render(CVst3Plugin& plugin, std::string& problem) {
    // Setup must come before resume, and both before the first block. The matching suspend follows
    // the last block, so a caller can still ask the instance for its state afterwards.
    plugin.setup(44100.0, kBlock);
    plugin.resume();
    std::vector<std::vector<float>> buffers(std::size_t(plugin.numOutputs()), std::vector<float>(kBlock));
    std::vector<float*> outputs;
    // The pointers stay valid for the whole render because the buffers are not resized after this.
    for (auto& b : buffers) outputs.push_back(b.data());
    std::vector<float> out;
    // 172 blocks of 512 frames are 88064 frames, just under two seconds.
    for (int block = 0; block < 172; ++block) {
        std::vector<CMidiFile::TimedEvent> midi;
        // Notes start in blocks 0, 40, 80, 120 and 160 with keys 48 to 52. The offset inside the
        // block varies: 0, 100, 200, 0 and 100 frames, so starts away from a block's edge are
        // covered too.
        if (block % 40 == 0) midi.push_back(note(block % 3 * 100, 0x90, std::uint8_t(48 + block / 40), 100));
        // Releases come 20 blocks later, and the division still gives the same key: block 60
        // releases 49, begun in block 40. The note from block 160 has no release before the render
        // ends, so the suspend meets a sounding voice.
        if (block % 40 == 20) midi.push_back(note(7, 0x80, std::uint8_t(48 + block / 40), 0));
        // Cleared before each call, so samples the plug-in leaves unwritten read as silence and
        // not as the previous block.
        for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
        plugin.process(midi, outputs.data(), kBlock);
        // The first problem is kept; later blocks are still rendered but no longer examined.
        if (problem.empty()) problem = outputProblem(outputs.data(), int(outputs.size()), kBlock);
        for (int i = 0; i < kBlock; ++i)
            for (const auto& b : buffers) out.push_back(b[std::size_t(i)]);
    }
    plugin.suspend();
    return out;
}

CCheckResult opensTwice(const std::string& bundle) {
    // The instance is destroyed at the end of each turn, so the second turn loads the bundle again
    // after a full close.
    for (int i = 0; i < 2; ++i) {
        CVst3Plugin plugin(bundle);
        if (plugin.numOutputs() < 1) return CCheckResult::fail("no audio output");
    }
    return CCheckResult::pass();
}

CCheckResult parametersDescribeThemselves(const std::string& bundle) {
    CVst3Plugin plugin(bundle);
    if (plugin.parameters().empty()) return CCheckResult::skip("the controller has no parameters");
    for (const vst3::ParameterInfo& p : plugin.parameters()) {
        const std::string id = "parameter " + std::to_string(p.id);
        if (p.title[0] == 0) return CCheckResult::fail(id + " has no title");
        // Written as a negated range test so that NaN, for which both comparisons are false, fails
        // as well.
        if (!(p.defaultNormalizedValue >= 0.0 && p.defaultNormalizedValue <= 1.0))
            return CCheckResult::fail(id + " has its default outside 0..1");
        if (p.stepCount < 0) return CCheckResult::fail(id + " has a negative step count");
        const double v = plugin.editController()->getParamNormalized(p.id);
        if (!(v >= 0.0 && v <= 1.0)) return CCheckResult::fail(id + " has its value outside 0..1");
    }
    return CCheckResult::pass();
}

CCheckResult sampleSizes(const std::string& bundle) {
    CVst3Plugin plugin(bundle);
    vst3::IAudioProcessor* processor = plugin.audioProcessor();
    if (processor->canProcessSampleSize(vst3::kSample32) != vst3::kResultTrue)
        return CCheckResult::fail("32-bit samples refused");
    // Support for 64-bit samples is optional. A plug-in that refuses them here must also refuse a
    // setup that asks for them; one that accepts them passes without a further test.
    const vst3::tresult wide = processor->canProcessSampleSize(vst3::kSample64);
    if (wide != vst3::kResultTrue) {
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kBlock, 44100.0};
        if (processor->setupProcessing(setup) == vst3::kResultOk)
            return CCheckResult::fail("64-bit samples are refused, yet setupProcessing takes them");
    }
    return CCheckResult::pass();
}

CCheckResult stateRoundTrip(const std::string& bundle) {
    CVst3Plugin plugin(bundle);
    const std::vector<std::uint8_t> saved = plugin.state();
    if (saved.empty()) return CCheckResult::fail("the component saves no state");
    // The first instance is still alive here, so this also has two instances of the bundle open
    // together. The saved bytes must come back identical, which rules out state that holds
    // anything changing between saves.
    CVst3Plugin other(bundle);
    other.setState(saved);
    if (other.state() != saved) return CCheckResult::fail("a restored state saves other bytes");
    return CCheckResult::pass();
}

CCheckResult damagedStateRefused(const std::string& bundle) {
    // An empty state, one of three bytes, and a long one filled with a single value. Each meets a
    // fresh instance, so one case can't affect the next.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {}, {1, 2, 3}, std::vector<std::uint8_t>(5000, 0xFF)};
    for (const auto& bytes : damaged) {
        CVst3Plugin plugin(bundle);
        const std::vector<std::uint8_t> before = plugin.state();
        // Refusing with a CHostError and accepting the bytes are both allowed. What counts is that
        // the instance afterwards renders without a problem and still saves a state.
        try {
            plugin.setState(bytes);
        } catch (const CHostError&) {
            // Refused: the instance must keep what it had.
        }
        std::string problem;
        render(plugin, problem);
        if (!problem.empty())
            return CCheckResult::fail("after a damaged state of " + std::to_string(bytes.size()) +
                                      " bytes: " + problem);
        if (plugin.state().empty()) return CCheckResult::fail("a damaged state left no state");
    }
    return CCheckResult::pass();
}

CCheckResult renderIsCleanAndRepeatable(const std::string& bundle) {
    std::string problemA, problemB;
    CVst3Plugin a(bundle);
    const std::vector<float> first = render(a, problemA);
    CVst3Plugin b(bundle);
    const std::vector<float> second = render(b, problemB);
    if (!problemA.empty()) return CCheckResult::fail(problemA);
    // The samples are compared exactly, without a tolerance, so a random or time-dependent start
    // value in the plug-in's sound fails here.
    if (first != second) return CCheckResult::fail("two fresh instances render the same input differently");
    return CCheckResult::pass();
}

CCheckResult emptyBlocks(const std::string& bundle) {
    CVst3Plugin plugin(bundle);
    plugin.setup(44100.0, kBlock);
    plugin.resume();
    // One frame per channel is enough because the largest block below has one frame, although
    // setup announced 512.
    std::vector<float> left(1), right(1);
    float* outputs[] = {left.data(), right.data()};
    // The block without frames comes first, directly after resume. There is no result to compare:
    // the check passes when the calls return.
    plugin.process({}, outputs, 0);
    plugin.process({note(0, 0x90, 60, 100)}, outputs, 1);
    plugin.suspend();
    return CCheckResult::pass();
}

} // namespace

const std::vector<CVst3Check>& vst3Checks() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<CVst3Check> checks = {
        {"bundle opens and closes twice", opensTwice},
        {"parameters have titles, defaults and values in range", parametersDescribeThemselves},
        {"32-bit samples taken, 64-bit refused cleanly", sampleSizes},
        {"state round trip keeps the bytes", stateRoundTrip},
        {"damaged states leave a working instance", damagedStateRefused},
        {"render is clean and repeatable", renderIsCleanAndRepeatable},
        {"blocks of 0 and 1 frames", emptyBlocks},
    };
    return checks;
}
