/*
 * Drives a plug-in through its entry point as a host would and judges the samples, parameter
 * values and state bytes that come back. A table pairs printed names with check functions;
 * runValidation hands it to runChecks, which turns exceptions into failures, so the checks here do
 * not catch them. Each check opens its own instances and takes no instance over from an earlier
 * one. renderAndScan shows the order a block follows: send its events, process, advance the
 * transport, then scan the output.
 */
#include "host/validation_checks.h"

#include "host/host_callback.h"
#include "host/host_error.h"
#include "host/midi_schedule.h"
#include "host/plugin_instance.h"
#include "host/vornix_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kRates[] = {22050, 44100, 48000, 88200, 96000, 192000};
constexpr std::int32_t kBlocks[] = {1, 10, 17, 64, 512, 2027, 4096, 8192};
constexpr double kSecondsPerSetting = 0.25;
constexpr int kOpenCloseRounds = 100;

// Output buffers for one instance.
class CBuffers {
public:
    CBuffers(int channels, std::int32_t frames)
        : data(std::size_t(channels), std::vector<float>(std::size_t(frames))), list(std::size_t(channels)) {
        // list holds pointers into the vectors of data, so their samples may be refilled but the
        // vectors must not be resized.
        for (std::size_t c = 0; c < data.size(); ++c) list[c] = data[c].data();
    }
    void fill(float v) {
        for (auto& d : data) std::fill(d.begin(), d.end(), v);
    }
    float** outputs() { return list.data(); }
    int channels() const { return int(data.size()); }
    std::vector<std::vector<float>> data;

private:
    std::vector<float*> list;
};

// An instance with its own host state, set up and resumed.
struct CTestInstance {
    // Declared before plugin, so it is built first and destroyed last; the plug-in is constructed
    // with it and works with its transport.
    CHostState host;
    std::unique_ptr<CPluginInstance> plugin;

    CTestInstance(vst2::EntryProc entry, double rate, std::int32_t block) {
        plugin = std::make_unique<CPluginInstance>(entry, host);
        plugin->setSampleRate(rate);
        plugin->setBlockSize(block);
        plugin->resume();
    }
};

// A few notes so an instrument has something to play: a chord at the
// start, released halfway.
std::vector<CMidiFile::TimedEvent> testNotes(std::int64_t length) {
    std::vector<CMidiFile::TimedEvent> notes;
    for (const std::uint8_t key : {std::uint8_t(48), std::uint8_t(60), std::uint8_t(64), std::uint8_t(67)}) {
        notes.push_back({0, {0x90, key, 100}, 3});
        notes.push_back({length / 2, {0x80, key, 0}, 3});
    }
    return notes;
}

std::string describeSetting(double rate, std::int32_t block) {
    return std::to_string(int(rate)) + " Hz, block " + std::to_string(block);
}

// Renders frames in blocks, checking every block's output.
std::string renderAndScan(CPluginInstance& plugin, double rate, std::int32_t block, std::int64_t frames) {
    CBuffers buffers(plugin.numOutputs(), block);
    CMidiSchedule schedule(testNotes(frames));
    for (std::int64_t done = 0; done < frames;) {
        // The last block is cut to what remains: 5512 frames in blocks of 2027 give 2027, 2027 and
        // 1458.
        const auto n = std::int32_t(std::min<std::int64_t>(block, frames - done));
        buffers.fill(0.0f);
        plugin.sendEvents(schedule.eventsForBlock(done, n));
        plugin.processReplacing(buffers.outputs(), n);
        plugin.host().transport().advance(n);
        const std::string problem = outputProblem(buffers.outputs(), buffers.channels(), std::size_t(n));
        // done is where the block starts, while the problem text has the frame inside it: "at
        // block frame 5 at frame 1024" is frame 1029 of the render.
        if (!problem.empty())
            return problem + " at frame " + std::to_string(done) + " (" + describeSetting(rate, block) + ")";
        done += n;
    }
    return {};
}

// Each round destroys the plug-in and then its host state before the next begins, so the full life
// cycle repeats. Round 0 sets the ID that the other 99 must report again.
CCheckResult openAndClose(vst2::EntryProc entry) {
    std::int32_t id = 0;
    for (int round = 0; round < kOpenCloseRounds; ++round) {
        CHostState host;
        CPluginInstance plugin(entry, host);
        if (round == 0)
            id = plugin.effect().uniqueID;
        else if (plugin.effect().uniqueID != id)
            return CCheckResult::fail("round " + std::to_string(round + 1) + " reports another uniqueID");
    }
    return CCheckResult::pass();
}

// One instance per rate goes through all the block sizes without being reopened. The transport is
// rewound each time because renderAndScan counts its notes from frame 0.
CCheckResult ratesAndBlocks(vst2::EntryProc entry) {
    for (double rate : kRates) {
        CTestInstance t(entry, rate, kBlocks[0]);
        if (t.plugin->numOutputs() == 0) return CCheckResult::fail("the plug-in has no outputs");
        for (std::int32_t block : kBlocks) {
            t.plugin->setBlockSize(block);
            t.host.transport().rewind();
            // The cast drops the fraction: 22050 Hz gives 5512 frames, less than a block of 8192,
            // so that setting makes one short call. Block 1 at 192000 Hz makes 48000 calls.
            const std::string problem =
                renderAndScan(*t.plugin, rate, block, std::int64_t(rate * kSecondsPerSetting));
            if (!problem.empty()) return CCheckResult::fail(problem);
        }
    }
    return CCheckResult::pass();
}

// The plug-in itself has to write the silence, since the buffers come in full of garbage; one that
// returns early without touching them fails.
CCheckResult bypassGivesSilence(vst2::EntryProc entry) {
    constexpr std::int32_t kBlock = 512;
    CTestInstance t(entry, 44100, kBlock);
    CBuffers buffers(t.plugin->numOutputs(), kBlock);
    // Run a little first so a plug-in with a tail has something to ring.
    renderAndScan(*t.plugin, 44100, kBlock, 4 * kBlock);
    // A zero answer counts as no support, so the check is skipped and not failed.
    if (t.plugin->dispatch(vst2::effSetBypass, 0, 1) == 0)
        return CCheckResult::skip("the plug-in does not support effSetBypass");
    const float garbage[] = {1234.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e-40f};
    // The pattern moves by one sample each pass: frame 0 holds 1234.5, then -1, then NaN. NaN and
    // infinity compare unequal to 0, so they are caught as leftovers too.
    for (int pass = 0; pass < 3; ++pass) {
        for (auto& d : buffers.data)
            for (std::size_t i = 0; i < d.size(); ++i)
                d[i] = garbage[(i + std::size_t(pass)) % std::size(garbage)];
        t.plugin->processReplacing(buffers.outputs(), kBlock);
        for (int c = 0; c < buffers.channels(); ++c)
            for (std::size_t i = 0; i < std::size_t(kBlock); ++i)
                if (buffers.data[std::size_t(c)][i] != 0.0f)
                    return CCheckResult::fail("output " + std::to_string(c) + " frame " + std::to_string(i) +
                                              " is not 0 while bypassed");
    }
    t.plugin->dispatch(vst2::effSetBypass, 0, 0);
    return CCheckResult::pass();
}

// The comparison needs both instances to render alike from the same events and positions. Each
// therefore has its own schedule and transport, and both are moved on together after every block.
CCheckResult processAccumulates(vst2::EntryProc entry) {
    // Twin instances get the same events; the accumulating one starts from
    // a constant, so its output must be that constant plus the other's.
    constexpr std::int32_t kBlock = 256;
    constexpr int kBlocksToRun = 40;
    constexpr float kBase = 0.25f;
    CTestInstance replacing(entry, 44100, kBlock);
    CTestInstance accumulating(entry, 44100, kBlock);
    CBuffers a(replacing.plugin->numOutputs(), kBlock);
    CBuffers b(accumulating.plugin->numOutputs(), kBlock);
    CMidiSchedule notesA(testNotes(kBlock * kBlocksToRun));
    CMidiSchedule notesB(testNotes(kBlock * kBlocksToRun));
    for (int block = 0; block < kBlocksToRun; ++block) {
        const std::int64_t start = std::int64_t(block) * kBlock;
        a.fill(0.0f);
        b.fill(kBase);
        replacing.plugin->sendEvents(notesA.eventsForBlock(start, kBlock));
        replacing.plugin->processReplacing(a.outputs(), kBlock);
        accumulating.plugin->sendEvents(notesB.eventsForBlock(start, kBlock));
        accumulating.plugin->processAccumulating(b.outputs(), kBlock);
        replacing.host.transport().advance(kBlock);
        accumulating.host.transport().advance(kBlock);
        for (int c = 0; c < a.channels(); ++c) {
            for (std::size_t i = 0; i < std::size_t(kBlock); ++i) {
                const float expected = kBase + a.data[std::size_t(c)][i];
                const float got = b.data[std::size_t(c)][i];
                // The tolerance is 1e-5 and grows with expected values above 1: at 4.0 it is 4e-5.
                // As a negated <= the test also fails when got is NaN, where a plain > would be
                // false and let it through.
                if (!(std::fabs(got - expected) <= 1e-5f * std::max(1.0f, std::fabs(expected))))
                    return CCheckResult::fail("output " + std::to_string(c) + " frame " +
                                              std::to_string(start + std::int64_t(i)) + " holds " +
                                              std::to_string(got) + ", expected " + std::to_string(expected));
            }
        }
    }
    return CCheckResult::pass();
}

// Each parameter is set to 0, 0.1 and so on up to 1, with one block rendered per value. It is left
// at the last value, so later parameters are swept with the earlier ones set to 1.
CCheckResult parameterSweep(vst2::EntryProc entry) {
    constexpr std::int32_t kBlock = 64;
    constexpr int kSteps = 10;
    CTestInstance t(entry, 44100, kBlock);
    CBuffers buffers(t.plugin->numOutputs(), kBlock);
    // With a length of 2 the notes start at frame 0 and end at frame 1, both inside the first
    // 64-frame block.
    CMidiSchedule notes(testNotes(2));
    std::int64_t position = 0;
    for (std::int32_t p = 0; p < t.plugin->numParams(); ++p) {
        for (int step = 0; step <= kSteps; ++step) {
            const float v = float(step) / float(kSteps);
            t.plugin->setParameter(p, v);
            const float readBack = t.plugin->getParameter(p);
            // Only the range is checked, not equality with v, so a plug-in may round a parameter
            // to steps.
            if (!std::isfinite(readBack) || readBack < 0.0f || readBack > 1.0f)
                return CCheckResult::fail("parameter " + std::to_string(p) + " set to " + std::to_string(v) +
                                          " reads back " + std::to_string(readBack));
            buffers.fill(0.0f);
            t.plugin->sendEvents(notes.eventsForBlock(position, kBlock));
            t.plugin->processReplacing(buffers.outputs(), kBlock);
            t.host.transport().advance(kBlock);
            position += kBlock;
            const std::string problem = outputProblem(buffers.outputs(), buffers.channels(), kBlock);
            if (!problem.empty())
                return CCheckResult::fail(problem + " with parameter " + std::to_string(p) + " at " +
                                          std::to_string(v));
        }
    }
    return CCheckResult::pass();
}

// Saves from one instance, restores into a fresh one and saves again; the two saves must match
// byte for byte. A state holding anything that differs between instances would fail. Parameters 0,
// 1 and 2 are set to 0.3, 0 and 0.7 before the save.
CCheckResult stateRoundTrip(vst2::EntryProc entry, bool program) {
    CTestInstance first(entry, 44100, 512);
    if (!(first.plugin->effect().flags & vst2::effFlagsProgramChunks))
        return CCheckResult::skip("the plug-in keeps no state chunks");
    // Away from the defaults, so a state that is not restored shows.
    for (std::int32_t p = 0; p < first.plugin->numParams(); ++p)
        first.plugin->setParameter(p, float((p * 7 + 3) % 10) / 10.0f);
    renderAndScan(*first.plugin, 44100, 512, 4096);
    const std::vector<std::uint8_t> saved = first.plugin->getChunk(program);
    CTestInstance second(entry, 44100, 512);
    second.plugin->setChunk(saved, program);
    const std::vector<std::uint8_t> again = second.plugin->getChunk(program);
    if (again.size() != saved.size())
        return CCheckResult::fail("the restored state has " + std::to_string(again.size()) +
                                  " bytes, the saved one " + std::to_string(saved.size()));
    // This form of mismatch gets no end for again, so the size test above has to come first.
    const auto diff = std::mismatch(saved.begin(), saved.end(), again.begin());
    if (diff.first != saved.end())
        return CCheckResult::fail("the restored state differs at byte " +
                                  std::to_string(diff.first - saved.begin()));
    return CCheckResult::pass();
}

CCheckResult bankRoundTrip(vst2::EntryProc entry) {
    return stateRoundTrip(entry, false);
}

CCheckResult programRoundTrip(vst2::EntryProc entry) {
    return stateRoundTrip(entry, true);
}

} // namespace

// Goes through one channel fully before the next, so the report names the lowest channel with a
// problem, not the earliest frame. No channels or no frames give an empty text.
std::string outputProblem(const float* const* channels, int channelCount, std::size_t frames) {
    for (int c = 0; c < channelCount; ++c) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float v = channels[c][i];
            const char* what = nullptr;
            if (std::isnan(v))
                what = "NaN";
            else if (std::isinf(v))
                what = "infinity";
            else if (std::fpclassify(v) == FP_SUBNORMAL)
                what = "denormal";
            if (what)
                return std::string(what) + " in output " + std::to_string(c) + " at block frame " +
                       std::to_string(i);
        }
    }
    return {};
}

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. Rows are run and printed in this order.
const std::vector<CValidationCheck>& validationChecks() {
    static const std::vector<CValidationCheck> checks = {
        {"open and close 100 times", openAndClose},
        {"sample rates and block sizes", ratesAndBlocks},
        {"bypass gives exact silence", bypassGivesSilence},
        {"process accumulates", processAccumulates},
        {"parameter sweep", parameterSweep},
        {"state round trip (bank)", bankRoundTrip},
        {"state round trip (program)", programRoundTrip},
        {"parameter sweep with a loop", loopParameterSweep},
        {"state round trip with a loop", loopStateRoundTrip},
        {"damaged states refused", damagedStatesRefused},
    };
    return checks;
}

int runValidation(vst2::EntryProc entry, const std::vector<CValidationCheck>& checks, std::FILE* out) {
    return runChecks(checks, entry, out);
}
