// What hosts do, in any order: the input is read as a list of host calls on
// one instance through its effect record only (open and close, rates and
// block sizes between suspend and resume, parameters of any index and value,
// names, programs, states valid, mutated and random, events, both process
// calls, bypass, the editor in a headless parent). Every output sample must
// be finite and inside the master volume's range.
#include "engine/engine.h"
#include "options/settings_file.h"
#include "platform/gui/headless_parent.h"
#include "plugin/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMaxBlock = 8192;

// The WAV seeds without their leading rate byte, as loop files.
std::vector<std::string> makeLoopFiles() {
    std::vector<std::string> files;
    const fs::path dir = fs::temp_directory_path() / ("vornix-fuzz-host-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const auto& entry : fs::directory_iterator(VX_FUZZ_WAV_SEEDS, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2) continue;
        const fs::path out = dir / entry.path().filename();
        std::ofstream(out, std::ios::binary).write(bytes.data() + 1, std::streamsize(bytes.size() - 1));
        files.push_back(out.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> chunkOf(vst2::AEffect* e, bool program) {
    void* data = nullptr;
    const auto n = std::int32_t(e->dispatcher(e, vst2::effGetChunk, program ? 1 : 0, 0, &data, 0.0f));
    if (n <= 0 || data == nullptr) return {};
    const auto* b = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(b, b + n);
}

struct World {
    World() {
        CSettingsFile::setPathOverride("/nonexistent/vornix-fuzz.INI");
        loops = makeLoopFiles();
        // A bank whose slots name the seed loops, some loadable, some not.
        vst2::AEffect* source = CVstPlugin::createInstance(vxtest::quietHost);
        source->dispatcher(source, vst2::effOpen, 0, 0, nullptr, 0.0f);
        auto* plugin = static_cast<CVstPlugin*>(static_cast<vst2::AudioEffect*>(source->object));
        CSlotBank& bank = plugin->getEngine().loops.bank;
        for (int n = 0; n < bank.slotCount() && !loops.empty(); ++n) {
            const std::string& f = loops[std::size_t(n) % loops.size()];
            bank.slot(n).setQuiet(true);
            bank.slot(n).loadLoop(f, fs::path(f).filename().string());
        }
        bankState = chunkOf(source, false);
        programState = chunkOf(source, true);
        source->dispatcher(source, vst2::effClose, 0, 0, nullptr, 0.0f);
        parent.magic = vx::gui::VxHeadlessParent::kMagic;
        parent.version = vx::gui::VxHeadlessParent::kVersion;
        parent.width = 784;
        parent.height = 546;
        parent.pixels = pixels.data();
        parent.useHostClock = 1;
        in[0] = inL.data();
        in[1] = inR.data();
        out[0] = outL.data();
        out[1] = outR.data();
    }
    std::vector<std::string> loops;
    std::vector<std::uint8_t> bankState, programState;
    vx::gui::VxHeadlessParent parent{};
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(784 * 546);
    std::vector<float> inL = std::vector<float>(kMaxBlock), inR = std::vector<float>(kMaxBlock);
    std::vector<float> outL = std::vector<float>(kMaxBlock), outR = std::vector<float>(kMaxBlock);
    float* in[2];
    float* out[2];
};

World& world() {
    static World w;
    return w;
}

// Reads the input front to back; past its end everything is zero.
class CReader {
public:
    CReader(const std::uint8_t* d, std::size_t n) : data(d), size(n) {}
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    float anyFloat() {
        switch (byte() & 7) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -1.0f;
        case 3: {
            const std::uint32_t w = u32();
            float f;
            std::memcpy(&f, &w, 4);
            return f;
        }
        default:
            return float(byte()) / 255.0f;
        }
    }
    std::int32_t anyIndex() {
        const std::uint8_t b = byte();
        if (b < 200) return b % 64;
        return std::int32_t(u32());
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// One instance lives on from input to input, as in a host session (making
// one costs far more than most calls); the first call of the list may
// replace it.
class CSession {
public:
    explicit CSession(World& w) : world(w) { openInstance(); }

    void run(CReader& r) {
        for (int step = 0; step < 48 && !r.done(); ++step) call(r);
    }

private:
    vst2::iptr dispatch(std::int32_t op, std::int32_t index = 0, vst2::iptr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) {
        return effect->dispatcher(effect, op, index, value, ptr, opt);
    }

    void openInstance() {
        effect = CVstPlugin::createInstance(vxtest::quietHost);
        if (effect == nullptr || effect->magic != vst2::kEffectMagic) std::abort();
        dispatch(vst2::effOpen);
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst2::effSetBlockSize, 0, blockSize);
        dispatch(vst2::effMainsChanged, 0, 1);
        resumed = true;
    }

    void closeInstance() {
        if (!effect) return;
        if (editorOpen) dispatch(vst2::effEditClose);
        editorOpen = false;
        if (resumed) dispatch(vst2::effMainsChanged, 0, 0);
        dispatch(vst2::effClose);
        effect = nullptr;
        pending.clear();
    }

    void setChunk(CReader& r, bool program) {
        const std::uint8_t how = r.byte() % 3;
        std::vector<std::uint8_t> blob;
        if (how == 0) {
            blob = program ? world.programState : world.bankState;
        } else if (how == 1) {
            blob = program ? world.programState : world.bankState;
            const int edits = r.byte() % 16;
            for (int i = 0; i < edits && !blob.empty(); ++i) blob[r.u32() % blob.size()] = r.byte();
            if (r.byte() & 1 && !blob.empty()) blob.resize(r.u32() % blob.size());
        } else {
            blob.resize(r.byte() * 8u);
            for (auto& b : blob) b = r.byte();
        }
        // Exactly the blob's size, so a read past it is seen.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[blob.size() + 1]);
        if (!blob.empty()) std::memcpy(exact.get(), blob.data(), blob.size());
        dispatch(vst2::effSetChunk, program ? 1 : 0, vst2::iptr(blob.size()), exact.get());
    }

    // Events stay the host's until the next process call has returned, as
    // the interface has it.
    struct CEventList {
        std::vector<vst2::VstMidiEvent> midi;
        std::vector<char> storage;
    };

    void events(CReader& r) {
        const int n = r.byte() % 24;
        CEventList& e = pending.emplace_back();
        e.midi.resize(std::size_t(n) + 1);
        e.storage.resize(sizeof(vst2::VstEvents) + sizeof(vst2::VstEvent*) * std::size_t(n + 2));
        auto* list = reinterpret_cast<vst2::VstEvents*>(e.storage.data());
        list->numEvents = n;
        for (int i = 0; i < n; ++i) {
            vst2::VstMidiEvent& m = e.midi[std::size_t(i)];
            m = {};
            m.type = (r.byte() & 15) == 0 ? std::int32_t(r.byte()) : 1; // kVstMidiType, sometimes not
            m.byteSize = sizeof m;
            m.deltaFrames = (r.byte() & 7) == 0 ? std::int32_t(r.u32()) : std::int32_t(r.byte()) % blockSize;
            for (char& c : m.midiData) c = char(r.byte());
            // The list runs on past its declared two entries, as hosts make it.
            auto** entries =
                reinterpret_cast<vst2::VstEvent**>(e.storage.data() + offsetof(vst2::VstEvents, events));
            entries[i] = reinterpret_cast<vst2::VstEvent*>(&m);
        }
        dispatch(vst2::effProcessEvents, 0, 0, list);
    }

    void process(CReader& r, bool replacing) {
        // Mostly short blocks, so that many calls fit in one input; now and
        // then anything up to the block size.
        const std::uint8_t pick = r.byte();
        const std::int32_t frames = pick < 240 ? std::min<std::int32_t>(pick, blockSize)
                                               : std::int32_t(r.u32() % std::uint32_t(blockSize + 1));
        for (std::int32_t i = 0; i < frames; ++i) {
            world.inL[std::size_t(i)] = world.inR[std::size_t(i)] = 0.0f;
            // The accumulating call adds to what is there: start from silence.
            world.outL[std::size_t(i)] = world.outR[std::size_t(i)] = 0.0f;
        }
        const float before = volume();
        if (replacing)
            effect->processReplacing(effect, world.in, world.out, frames);
        else if (effect->process)
            effect->process(effect, world.in, world.out, frames);
        pending.clear();
        const float bound = std::max(before, volume()) * 1.0001f + 1e-6f;
        for (std::int32_t i = 0; i < frames; ++i) {
            const float l = world.outL[std::size_t(i)], rr = world.outR[std::size_t(i)];
            if (!std::isfinite(l) || !std::isfinite(rr) || std::fabs(l) > bound || std::fabs(rr) > bound) {
                std::fprintf(stderr, "output %g %g at %d of %d, volume bound %g\n", double(l), double(rr),
                             int(i), int(frames), double(bound));
                std::abort();
            }
        }
    }

    // Both master volumes (parameters 47 and 48) at their widest.
    float volume() { return std::max(effect->getParameter(effect, 47), effect->getParameter(effect, 48)); }

    void editor(CReader& r) {
        vx::gui::VxHeadlessParent& p = world.parent;
        switch (r.byte() % 4) {
        case 0:
            if (!editorOpen) {
                p.eventCount = 0;
                p.closed = 0;
                p.clockMs = 1000;
                editorOpen = dispatch(vst2::effEditOpen, 0, 0, &p) != 0;
            }
            break;
        case 1:
            if (editorOpen) dispatch(vst2::effEditClose);
            editorOpen = false;
            break;
        default: {
            const int n = r.byte() % 8;
            for (int i = 0; i < n && p.eventCount < vx::gui::VxHeadlessParent::kMaxEvents; ++i)
                p.events[p.eventCount++] = {std::int32_t(r.byte() % 8), int(r.byte()) * 4 - 100,
                                            int(r.byte()) * 3 - 100, std::uint32_t(r.byte()),
                                            std::int32_t(r.byte())};
            p.clockMs += r.byte() * 20u;
            dispatch(vst2::effEditIdle);
            break;
        }
        }
    }

    void call(CReader& r) {
        char text[512];
        // A new instance costs as much as thousands of other calls: it takes
        // one byte value of 256.
        const std::uint8_t code = r.byte();
        switch (code == 255 ? 0 : 1 + code % 19) {
        case 0:
            closeInstance();
            openInstance();
            break;
        case 1:
        case 2: {
            // Rates and block sizes change only while suspended.
            dispatch(vst2::effMainsChanged, 0, 0);
            static const float rates[] = {22050, 44100, 48000, 88200, 96000, 192000, 8000, 1};
            dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rates[r.byte() & 7]);
            blockSize = 1 + std::int32_t(r.u32() % kMaxBlock);
            dispatch(vst2::effSetBlockSize, 0, blockSize);
            if (r.byte() & 1) dispatch(vst2::effStopProcess);
            dispatch(vst2::effMainsChanged, 0, 1);
            dispatch(vst2::effStartProcess);
            break;
        }
        case 3:
        case 4: {
            const std::int32_t i = r.anyIndex();
            effect->setParameter(effect, i, r.anyFloat());
            break;
        }
        case 5: {
            const float v = effect->getParameter(effect, r.anyIndex());
            (void)v;
            break;
        }
        case 6: {
            static const std::int32_t ops[] = {vst2::effGetParamName,   vst2::effGetParamDisplay,
                                               vst2::effGetParamLabel,  vst2::effGetProgramNameIndexed,
                                               vst2::effCanBeAutomated, vst2::effGetParameterProperties};
            const std::int32_t op = ops[r.byte() % 6];
            std::memset(text, 0, sizeof text);
            dispatch(op, r.anyIndex(), 0, text);
            if (std::memchr(text, 0, sizeof text) == nullptr) std::abort();
            break;
        }
        case 7:
            dispatch(vst2::effSetProgram, 0, r.anyIndex());
            break;
        case 8: {
            std::memset(text, 0, sizeof text);
            dispatch(vst2::effGetProgram);
            dispatch(vst2::effGetProgramName, 0, 0, text);
            // Hosts pass at most 24 characters for a program name.
            const int n = r.byte() % 25;
            for (int i = 0; i < n; ++i) text[i] = char(r.byte() | 1);
            text[n] = 0;
            dispatch(vst2::effSetProgramName, 0, 0, text);
            break;
        }
        case 9:
        case 10:
            setChunk(r, (r.byte() & 1) != 0);
            break;
        case 11: {
            const auto state = chunkOf(effect, (r.byte() & 1) != 0);
            (void)state;
            break;
        }
        case 12:
        case 13:
            events(r);
            break;
        case 14:
        case 15:
            process(r, true);
            break;
        case 16:
            process(r, false);
            break;
        case 17:
            dispatch(vst2::effSetBypass, 0, r.byte() & 1);
            break;
        case 18: {
            static const char* can[] = {"receiveVstEvents",   "receiveVstMidiEvent",
                                        "sendVstEvents",      "bypass",
                                        "receiveVstTimeInfo", "",
                                        "plugAsChannelInsert"};
            dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(can[r.byte() % 7]));
            dispatch(vst2::effGetTailSize);
            vst2::VstPinProperties pin{};
            dispatch(r.byte() & 1 ? vst2::effGetOutputProperties : vst2::effGetInputProperties, r.anyIndex(),
                     0, &pin);
            break;
        }
        default:
            editor(r);
            break;
        }
    }

    World& world;
    std::vector<CEventList> pending;
    vst2::AEffect* effect = nullptr;
    std::int32_t blockSize = 512;
    bool resumed = false;
    bool editorOpen = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CSession session(world());
    CReader r(data, size);
    session.run(r);
    return 0;
}
