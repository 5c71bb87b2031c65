/*
 * Tests one particular instrument with a generated loop in slot 0: its sound during a parameter
 * sweep, the saving and restoring of its state, and its refusal of damaged states. Each check
 * first opens a bare instance to compare the unique ID, because placing a loop in another plug-in
 * throws, which would count as a failure and not as a skip. The loop file is declared before the
 * instances that use it, so it is written before they open and removed after they close.
 */
#include "host/vornix_checks.h"

#include "host/host_callback.h"
#include "host/midi_schedule.h"
#include "host/plugin_instance.h"
#include "host/vornix_loops.h"
#include "host/wav_writer.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace {

constexpr double kRate = 44100;
constexpr std::int32_t kBlock = 256;

// A one-second stereo drum-like loop: decaying clicks on every beat.
class CTemporaryLoop {
public:
    CTemporaryLoop() {
        std::random_device rd;
        path = (std::filesystem::temp_directory_path() / ("vornix-validate-" + std::to_string(rd()) + ".wav"))
                   .string();
        const std::size_t frames = std::size_t(kRate);
        std::vector<float> l(frames), r(frames);
        // The fixed seed gives the same noise in each run; only the file name is random, to keep
        // runs at the same time from sharing a file.
        std::minstd_rand noise(7);
        for (std::size_t i = 0; i < frames; ++i) {
            // t restarts every 22050 frames, so the second holds two clicks; 0.1 s into one, env
            // is down to about 0.05.
            const double t = double(i % (frames / 2)) / kRate;
            const float env = float(std::exp(-t * 30.0));
            // The remainder is 0 to 2000, which maps to -1 to 1.
            const float n = float(noise() % 2001) / 1000.0f - 1.0f;
            l[i] = 0.6f * env * n;
            r[i] = 0.6f * env * float(std::sin(2.0 * 3.14159265358979 * 110.0 * t));
        }
        const float* channels[2] = {l.data(), r.data()};
        CWavFileWriter writer(path, WavSampleFormat::kPcm16, 2, std::uint32_t(kRate));
        writer.write(channels, frames);
        writer.finish();
    }
    ~CTemporaryLoop() {
        // With an error_code a failed removal is reported without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    CTemporaryLoop(const CTemporaryLoop&) = delete;
    CTemporaryLoop& operator=(const CTemporaryLoop&) = delete;
    std::string path;
};

// An instance set up, resumed and holding the loop in slot 0.
struct CLoopInstance {
    CHostState host;
    std::unique_ptr<CPluginInstance> plugin;

    CLoopInstance(vst2::EntryProc entry, const std::string& loop) {
        plugin = std::make_unique<CPluginInstance>(entry, host);
        plugin->setSampleRate(kRate);
        plugin->setBlockSize(kBlock);
        // Placed before resume, so that processing starts with the loop already assigned. An empty
        // name leaves the slots as the plug-in opened them, for an instance that takes its state
        // from setChunk.
        if (!loop.empty()) vornix_loops::placeLoops(*plugin, {{0, loop}});
        plugin->resume();
    }
    bool isVornix() const { return plugin->effect().uniqueID == vornix_loops::kUniqueId; }
};

bool isVornix(vst2::EntryProc entry) {
    CHostState host;
    CPluginInstance plugin(entry, host);
    return plugin.effect().uniqueID == vornix_loops::kUniqueId;
}

// One block with its output checked; empty when the output is clean.
std::string processBlock(CPluginInstance& plugin, std::vector<std::vector<float>>& buffers,
                         vst2::VstEvents* events) {
    std::vector<float*> outs;
    for (auto& b : buffers) {
        std::fill(b.begin(), b.end(), 0.0f);
        outs.push_back(b.data());
    }
    plugin.sendEvents(events);
    // The length is fixed, so each buffer must hold at least kBlock samples.
    plugin.processReplacing(outs.data(), kBlock);
    plugin.host().transport().advance(kBlock);
    return outputProblem(outs.data(), int(outs.size()), std::size_t(kBlock));
}

// When one state is the beginning of the other, the answer is the shorter length.
std::size_t firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

} // namespace

CCheckResult loopParameterSweep(vst2::EntryProc entry) {
    if (!isVornix(entry)) return CCheckResult::skip("not the Vornix instrument");
    CTemporaryLoop loop;
    CLoopInstance t(entry, loop.path);
    std::vector<std::vector<float>> buffers(std::size_t(t.plugin->numOutputs()), std::vector<float>(kBlock));
    std::vector<CMidiFile::TimedEvent> notes;
    for (std::int64_t k = 0; k < 64; ++k) {
        // Keys step by 7 within 40 to 79: 40, 47 and so on to 75, then 42. A note starts every 11
        // blocks and is released 5 blocks later.
        const auto key = std::uint8_t(40 + (k * 7) % 40);
        notes.push_back({k * kBlock * 11, {0x90, key, 100}, 3});
        notes.push_back({k * kBlock * 11 + kBlock * 5, {0x80, key, 0}, 3});
    }
    CMidiSchedule schedule(notes);
    std::int64_t position = 0;
    constexpr int kSteps = 10;
    for (std::int32_t p = 0; p < t.plugin->numParams(); ++p) {
        for (int step = 0; step <= kSteps; ++step) {
            const float v = float(step) / float(kSteps);
            t.plugin->setParameter(p, v);
            for (int b = 0; b < 2; ++b) {
                const std::string problem =
                    processBlock(*t.plugin, buffers, schedule.eventsForBlock(position, kBlock));
                position += kBlock;
                if (!problem.empty())
                    return CCheckResult::fail(problem + " with parameter " + std::to_string(p) + " at " +
                                              std::to_string(v));
            }
        }
    }
    return CCheckResult::pass();
}

CCheckResult loopStateRoundTrip(vst2::EntryProc entry) {
    if (!isVornix(entry)) return CCheckResult::skip("not the Vornix instrument");
    CTemporaryLoop loop;
    CLoopInstance a(entry, loop.path);
    // Away from the defaults: a few parameters and another pattern.
    for (const auto& [p, v] : {std::pair{2, 0.2f}, {13, 0.7f}, {29, 0.0f}, {38, 0.3f}, {50, 0.25f}})
        a.plugin->setParameter(p, v);
    std::vector<std::vector<float>> buffers(std::size_t(a.plugin->numOutputs()), std::vector<float>(kBlock));
    for (int b = 0; b < 8; ++b) processBlock(*a.plugin, buffers, nullptr);
    // A slot keeps the path only of a loop it loaded.
    const auto bank = a.plugin->getChunk(false);
    // Makes sure the loop is really there, since the comparisons below could also pass with an
    // empty slot. The size test comes first to keep the iterators inside the bank.
    const std::string name = std::filesystem::path(loop.path).filename().string();
    const std::size_t at = vornix_loops::slotRecordOffset(0) + vornix_loops::kNameAt;
    if (bank.size() < at + name.size() ||
        std::string(bank.begin() + std::ptrdiff_t(at), bank.begin() + std::ptrdiff_t(at + name.size())) !=
            name)
        return CCheckResult::fail("the loop did not load into slot 0");
    for (const bool program : {false, true}) {
        const auto first = a.plugin->getChunk(program);
        // Opened without a loop, so a loop in the state it saves can have come only from the chunk
        // it was given.
        CLoopInstance b(entry, "");
        b.plugin->setChunk(first, program);
        const auto again = b.plugin->getChunk(program);
        const char* form = program ? "program" : "bank";
        if (again.size() != first.size())
            return CCheckResult::fail(std::string("the restored ") + form + " state has " +
                                      std::to_string(again.size()) + " bytes, not " +
                                      std::to_string(first.size()));
        if (again != first)
            return CCheckResult::fail(std::string("the restored ") + form + " state differs at byte " +
                                      std::to_string(firstDifference(first, again)));
    }
    return CCheckResult::pass();
}

// Both forms are compared after each damaged blob, so a bad program state must not alter the bank
// either. The first change ends the check; until then the instance still matches the captured
// states, and the next blob meets the same starting point. An exception from setChunk is left to
// runChecks, which reports it as a failure.
CCheckResult damagedStatesRefused(vst2::EntryProc entry) {
    if (!isVornix(entry)) return CCheckResult::skip("not the Vornix instrument");
    CTemporaryLoop loop;
    CLoopInstance t(entry, loop.path);
    t.plugin->setParameter(50, 0.5f);
    std::minstd_rand gen(11);
    for (const bool program : {false, true}) {
        const auto bank = t.plugin->getChunk(false);
        const auto current = t.plugin->getChunk(true);
        const auto& valid = program ? current : bank;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damaged;
        // For an empty valid state size() - 1 wraps to the largest size_t; the test against
        // valid.size() drops it, as it drops 27 for shorter states.
        for (const std::size_t keep :
             {std::size_t(0), std::size_t(1), std::size_t(27), valid.size() / 2, valid.size() - 1})
            if (keep < valid.size())
                damaged.push_back(
                    {"truncated to " + std::to_string(keep) + " bytes",
                     std::vector<std::uint8_t>(valid.begin(), valid.begin() + std::ptrdiff_t(keep))});
        // Garbage of exactly the valid size cannot be told by its length. The generator's fixed
        // seed keeps the bytes repeatable for states of the same sizes.
        for (const std::size_t size : {valid.size(), valid.size() + 13, std::size_t(4096)}) {
            std::vector<std::uint8_t> junk(size);
            for (auto& byte : junk) byte = std::uint8_t(gen());
            damaged.push_back({"garbage of " + std::to_string(size) + " bytes", junk});
        }
        auto longer = valid;
        longer.push_back(0);
        damaged.push_back({"one byte too many", longer});
        for (const auto& [what, blob] : damaged) {
            t.plugin->setChunk(blob, program);
            if (t.plugin->getChunk(false) != bank || t.plugin->getChunk(true) != current)
                return CCheckResult::fail(std::string(program ? "program" : "bank") + " state " + what +
                                          " changed the instance");
        }
    }
    return CCheckResult::pass();
}
