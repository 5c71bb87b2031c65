// What hosts do, in any order: the input is read as a list of host calls on
// one instance through its effect record only (open and close, rates and
// block sizes between suspend and resume, parameters of any index and value,
// names, programs, states valid, mutated and random, events, both process
// calls, bypass, the editor in a headless parent). Every output sample must
// be finite and inside the master volume's range.
//
// Cost per input decides how much of this gets tried: a new instance takes
// milliseconds (its delay lines and rings), so does the editor (open, first
// paint, close), a rate change or a bank state about one; everything else
// tens of microseconds. So one instance lives on from input to input, a
// session with loops playing, and is put back to its start before each:
// editor closed, rate, block size, bypass, the start state restored (the
// program and header alone unless the input reached the slots or patterns),
// the generator reseeded. The dear calls sit behind one opcode, at most one
// per input, and only in a share of inputs that their hash decides.
//
// What the signal chain holds between blocks (delay lines, filter memories,
// phases) does carry over. A finding normally replays from its input alone;
// given a single file, or VX_FUZZ_HOST_FRESH=1, each input gets a new
// instance, which rules that history out. VX_FUZZ_HOST_CHECK=1 checks after
// every input that the reset brings back exactly the start state.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "options/settings_file.h"
#include "platform/gui/headless_parent.h"
#include "platform/sys/message_box.h"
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
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMaxBlock = 8192;
constexpr std::int32_t kBaseBlock = 512;
constexpr float kBaseRate = 44100.0f;
// Frames rendered per input at most: enough for several full blocks.
constexpr std::int32_t kFramesPerInput = 3 * kMaxBlock;
constexpr int kCallsPerInput = 48;
constexpr std::int32_t kSyncOffset = 49, kSlotChoice = 51;

// The WAV seeds without their leading rate byte, as loop files. The folder
// has a fixed name, so that a state naming them (and any input mutating
// one) means the same in every process; each file is written whole under
// another name and renamed, so parallel workers never read half of one.
std::vector<std::string> makeLoopFiles() {
    std::vector<std::string> files;
    const fs::path dir = fs::temp_directory_path() / "vornix-fuzz-host";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const auto& entry : fs::directory_iterator(VX_FUZZ_WAV_SEEDS, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2) continue;
        const fs::path out = dir / entry.path().filename();
        const fs::path part = dir / (entry.path().filename().string() + "." + std::to_string(getpid()));
        std::ofstream(part, std::ios::binary).write(bytes.data() + 1, std::streamsize(bytes.size() - 1));
        fs::rename(part, out, ec);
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

CEngine& engineOf(vst2::AEffect* e) {
    return static_cast<CVstPlugin*>(static_cast<vst2::AudioEffect*>(e->object))->getEngine();
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 && *v != '0';
}

struct World {
    World() {
        CSettingsFile::setPathOverride("/nonexistent/vornix-fuzz.INI");
        loops = makeLoopFiles();
        // A bank whose slots name the seed loops, some loadable, some not.
        std::vector<std::string> each;
        for (std::size_t n = 0; n < 10 && !loops.empty(); ++n) each.push_back(loops[n % loops.size()]);
        bankState = stateNaming(each, false);
        programState = stateNaming(each, true);
        vx::sys::clearRecordedMessages();
        parent = vx::gui::headlessParentOver(pixels.data(), 784, 546);
        parent.useHostClock = 1;
        parent.clockMs = 1000;
        in[0] = inL.data();
        in[1] = inR.data();
        out[0] = outL.data();
        out[1] = outR.data();
    }
    static std::vector<std::uint8_t> stateNaming(const std::vector<std::string>& files, bool program) {
        vst2::AEffect* source = CVstPlugin::createInstance(vxtest::quietHost);
        source->dispatcher(source, vst2::effOpen, 0, 0, nullptr, 0.0f);
        CSlotBank& bank = engineOf(source).loops.bank;
        for (int n = 0; n < bank.slotCount() && std::size_t(n) < files.size(); ++n) {
            const std::string& f = files[std::size_t(n)];
            bank.slot(n).setQuiet(true);
            bank.slot(n).loadLoop(f, fs::path(f).filename().string());
        }
        std::vector<std::uint8_t> state = chunkOf(source, program);
        source->dispatcher(source, vst2::effClose, 0, 0, nullptr, 0.0f);
        return state;
    }

    std::vector<std::string> loops;
    // The files of the drag events: some seed loops, a name of another type.
    std::string dropList;
    std::vector<std::uint8_t> bankState, programState;
    vx::gui::VxHeadlessParent parent{};
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(784 * 546);
    std::vector<float> inL = std::vector<float>(kMaxBlock), inR = std::vector<float>(kMaxBlock);
    std::vector<float> outL = std::vector<float>(kMaxBlock), outR = std::vector<float>(kMaxBlock);
    float* in[2];
    float* out[2];
    bool freshEachInput = envSet("VX_FUZZ_HOST_FRESH");
    bool checkResets = envSet("VX_FUZZ_HOST_CHECK");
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
    std::uint8_t peek() const { return at < size ? data[at] : 0; }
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

class CSession {
public:
    explicit CSession(World& w) : world(w) {
        openInstance(true);
        startBank = chunkOf(effect, false);
        startProgram = chunkOf(effect, true);
        startSlot = effect->getParameter(effect, kSlotChoice);
        vx::sys::clearRecordedMessages();
    }

    // share: a number the whole input decides (its hash), which lets the
    // dear calls into a fixed share of inputs only. A mutation of an input
    // that may make them usually may not, so they cannot crowd out the rest.
    void run(CReader& r, std::uint32_t share) {
        reset();
        heavyLeft = share % 16 == 0 ? 1 : 0;
        editorAllowed = share % 128 == 0;
        for (int step = 0; step < kCallsPerInput && !r.done(); ++step) call(r);
        // Events handed over stay the host's until a block has run: one of
        // no frames ends their life within this input.
        if (!pending.empty()) effect->processReplacing(effect, world.in, world.out, 0);
        pending.clear();
        // The check right away, so that one input shows what its reset misses.
        if (world.checkResets && !world.freshEachInput) reset();
    }

private:
    vst2::iptr dispatch(std::int32_t op, std::int32_t index = 0, vst2::iptr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) {
        return effect->dispatcher(effect, op, index, value, ptr, opt);
    }

    // With the session: the state of a project whose slots name the seed
    // loops, restored as a host does after opening, so that blocks play
    // through the whole chain from the first call on.
    void openInstance(bool withSession) {
        effect = CVstPlugin::createInstance(vxtest::quietHost);
        if (effect == nullptr || effect->magic != vst2::kEffectMagic) std::abort();
        dispatch(vst2::effOpen);
        CEngine& engine = engineOf(effect);
        // The generator starts from the wall clock and the pattern store
        // reads one: both come from the input's side instead.
        engine.random.seed(1);
        engine.patterns.setClock([this] { return world.parent.clockMs; });
        rate = kBaseRate;
        blockSize = kBaseBlock;
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst2::effSetBlockSize, 0, blockSize);
        dispatch(vst2::effMainsChanged, 0, 1);
        resumed = true;
        bypassed = false;
        bankChanged = programChanged = false;
        // A loop stays in its slot when a later state names none there, so
        // the session names one in every slot: restoring it after any other
        // state brings the same loops back.
        if (withSession)
            restore(world.bankState, false);
        else
            bankChanged = true;
        vx::sys::clearRecordedMessages();
    }

    void openEditor() {
        vx::gui::VxHeadlessParent& p = world.parent;
        if (editorOpen) dispatch(vst2::effEditClose);
        p.eventCount = 0;
        p.closed = 0;
        editorOpen = dispatch(vst2::effEditOpen, 0, 0, &p) != 0;
        editorGone = false;
    }

    void closeInstance() {
        if (!effect) return;
        if (editorOpen || editorGone) dispatch(vst2::effEditClose);
        editorOpen = editorGone = false;
        if (resumed) dispatch(vst2::effMainsChanged, 0, 0);
        dispatch(vst2::effClose);
        effect = nullptr;
        pending.clear();
    }

    // Back to the start of the session, paying only for what the last input
    // changed.
    void reset() {
        framesLeft = kFramesPerInput;
        vx::sys::clearRecordedMessages();
        if (world.freshEachInput) {
            // Each new instance starts at the same time; the lasting one
            // sees a clock that never goes back, as a host's does.
            world.parent.clockMs = 1000;
            closeInstance();
            openInstance(true);
            return;
        }
        if (editorOpen || editorGone) dispatch(vst2::effEditClose);
        editorOpen = editorGone = false;
        dispatch(vst2::effMainsChanged, 0, 0);
        if (rate != kBaseRate) dispatch(vst2::effSetSampleRate, 0, 0, nullptr, kBaseRate);
        rate = kBaseRate;
        blockSize = kBaseBlock;
        dispatch(vst2::effSetBlockSize, 0, blockSize);
        dispatch(vst2::effMainsChanged, 0, 1);
        resumed = true;
        if (bypassed) dispatch(vst2::effSetBypass, 0, 0);
        bypassed = false;
        if (bankChanged)
            restore(startBank, false);
        else if (programChanged)
            restoreProgram();
        bankChanged = programChanged = false;
        engineOf(effect).random.seed(1);
        vx::sys::clearRecordedMessages();
        if (world.checkResets) {
            checkStart(chunkOf(effect, false), startBank, "bank");
            checkStart(chunkOf(effect, true), startProgram, "program");
            traceBefore = trace;
            trace.clear();
        }
    }

    void checkStart(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& start,
                    const char* what) {
        if (now == start) return;
        std::size_t at = 0;
        while (at < now.size() && at < start.size() && now[at] == start[at]) ++at;
        std::fprintf(stderr, "after the reset the %s state differs from the start state at byte %zu of %zu\n",
                     what, at, now.size());
        std::fprintf(stderr, "calls (opcode or 100 + heavy call): %s\nthe input before: %s\n", trace.c_str(),
                     traceBefore.c_str());
        std::abort();
    }

    // The program state and what a bank state's header holds (the master
    // volumes and their link among it), at a fraction of a bank's cost.
    // Parameters would not do: through the link, a volume's value depends
    // on the other one's before it.
    void restoreProgram() {
        CRecordReader header(startBank.data(), startBank.size());
        engineOf(effect).readStateHeader(header);
        effect->setParameter(effect, kSlotChoice, startSlot);
        restore(startProgram, true);
    }

    void restore(const std::vector<std::uint8_t>& state, bool program) {
        std::vector<std::uint8_t> copy = state;
        if (dispatch(vst2::effSetChunk, program ? 1 : 0, vst2::iptr(copy.size()), copy.data()) != 1)
            std::abort();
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
        // A bank state's slots and header are beyond a program state's reach.
        (program ? programChanged : bankChanged) = true;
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
        // Controllers and program changes reach parameters and patterns.
        programChanged = true;
    }

    void process(CReader& r, bool replacing) {
        // Mostly short blocks, so that many calls fit in one input; now and
        // then anything up to the block size, while the input's frames last.
        const std::uint8_t pick = r.byte();
        std::int32_t frames = pick < 240 ? std::min<std::int32_t>(pick, blockSize)
                                         : std::int32_t(r.u32() % std::uint32_t(blockSize + 1));
        frames = std::min(frames, framesLeft);
        framesLeft -= frames;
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
        const std::uint8_t what = r.byte() % 16;
        if (what == 0) {
            if (editorOpen) dispatch(vst2::effEditClose);
            editorOpen = false;
            return;
        }
        if (what == 1) {
            // The host's window goes away without effEditClose.
            if (!editorOpen) return;
            p.closed = 1;
            dispatch(vst2::effEditIdle);
            editorOpen = false;
            editorGone = true;
            return;
        }
        const int n = r.byte() % 8;
        // Files dragged over and dropped on the panel: up to four, loops or not.
        world.dropList.clear();
        for (int k = r.byte() % 5; k > 0; --k) {
            const std::uint8_t pick = r.byte();
            world.dropList += (pick < 200 && !world.loops.empty() ? world.loops[pick % world.loops.size()]
                                                                  : std::string("/nonexistent/notes.txt")) +
                              '\0';
        }
        world.dropList += '\0';
        p.dropFiles = world.dropList.c_str();
        for (int i = 0; i < n && p.eventCount < vx::gui::VxHeadlessParent::kMaxEvents; ++i) {
            const std::int32_t type = r.byte() % 13;
            const int x = int(r.byte()) * 4 - 100, y = int(r.byte()) * 3 - 100;
            const std::uint32_t flags = r.byte();
            // A wheel turns both ways, by parts of a notch and by many.
            const bool wheel = type == vx::gui::kVxWheel || type == vx::gui::kVxHorizontalWheel;
            const std::int32_t key =
                wheel ? std::int32_t(std::int8_t(r.byte())) * 20 : std::int32_t(r.byte());
            p.events[p.eventCount++] = {type, x, y, flags, key};
        }
        p.clockMs += r.byte() * 20u;
        if (!editorOpen) return;
        dispatch(vst2::effEditIdle);
        // Clicks and keys reach every part of the panel, the pattern grid
        // and the slots included.
        if (n > 0) bankChanged = true;
    }

    void changeRate(CReader& r) {
        // Rates change only while suspended; the plug-in ignores those
        // outside what it can run at.
        static const float rates[] = {22050,
                                      44100,
                                      48000,
                                      96000,
                                      192000,
                                      8000,
                                      1,
                                      0,
                                      -44100,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      2.0e6f};
        dispatch(vst2::effMainsChanged, 0, 0);
        rate = rates[r.byte() % (sizeof rates / sizeof rates[0])];
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
        if (r.byte() & 1) changeBlockSize(r);
        dispatch(vst2::effMainsChanged, 0, 1);
    }

    void changeBlockSize(CReader& r) {
        blockSize = 1 + std::int32_t(r.u32() % kMaxBlock);
        dispatch(vst2::effSetBlockSize, 0, blockSize);
    }

    // The calls that cost a millisecond or more; an input gets one.
    void heavy(CReader& r) {
        const std::uint8_t which = r.byte() % 8;
        if (heavyLeft == 0 || (which >= 6 && !editorAllowed)) return;
        --heavyLeft;
        switch (which) {
        case 0:
            closeInstance();
            openInstance((r.byte() & 1) != 0);
            break;
        case 1:
        case 2:
            changeRate(r);
            break;
        case 3:
        case 4:
            setChunk(r, false);
            break;
        case 5: {
            const auto state = chunkOf(effect, false);
            (void)state;
            break;
        }
        default:
            if (!editorOpen) openEditor();
            break;
        }
    }

    void call(CReader& r) {
        char text[512];
        const std::uint8_t code = r.byte();
        if (world.checkResets) trace += std::to_string(code == 255 ? 100 + r.peek() % 8 : code % 17) + " ";
        if (code == 255) {
            heavy(r);
            return;
        }
        switch (code % 17) {
        case 0:
            dispatch(vst2::effMainsChanged, 0, 0);
            changeBlockSize(r);
            if (r.byte() & 1) dispatch(vst2::effStopProcess);
            dispatch(vst2::effMainsChanged, 0, 1);
            dispatch(vst2::effStartProcess);
            break;
        case 1:
        case 2: {
            const std::int32_t i = r.anyIndex();
            effect->setParameter(effect, i, r.anyFloat());
            // A sync offset belongs to the current slot's record; the rest
            // is the program's state, the header or the slot chosen.
            (i == kSyncOffset ? bankChanged : programChanged) = true;
            break;
        }
        case 3: {
            const float v = effect->getParameter(effect, r.anyIndex());
            (void)v;
            break;
        }
        case 4: {
            static const std::int32_t ops[] = {vst2::effGetParamName,   vst2::effGetParamDisplay,
                                               vst2::effGetParamLabel,  vst2::effGetProgramNameIndexed,
                                               vst2::effCanBeAutomated, vst2::effGetParameterProperties};
            const std::int32_t op = ops[r.byte() % 6];
            std::memset(text, 0, sizeof text);
            dispatch(op, r.anyIndex(), 0, text);
            if (std::memchr(text, 0, sizeof text) == nullptr) std::abort();
            break;
        }
        case 5:
            dispatch(vst2::effSetProgram, 0, r.anyIndex());
            programChanged = true;
            break;
        case 6: {
            std::memset(text, 0, sizeof text);
            dispatch(vst2::effGetProgram);
            dispatch(vst2::effGetProgramName, 0, 0, text);
            // Hosts pass at most 24 characters for a program name.
            const int n = r.byte() % 25;
            for (int i = 0; i < n; ++i) text[i] = char(r.byte() | 1);
            text[n] = 0;
            dispatch(vst2::effSetProgramName, 0, 0, text);
            programChanged = true;
            break;
        }
        case 7:
            setChunk(r, true);
            break;
        case 8: {
            const auto state = chunkOf(effect, true);
            (void)state;
            break;
        }
        case 9:
        case 10:
            events(r);
            break;
        case 11:
        case 12:
            process(r, true);
            break;
        case 13:
            process(r, false);
            break;
        case 14:
            bypassed = (r.byte() & 1) != 0;
            dispatch(vst2::effSetBypass, 0, bypassed ? 1 : 0);
            break;
        case 15: {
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
    std::vector<std::uint8_t> startBank, startProgram;
    float startSlot = 0.0f;
    std::vector<CEventList> pending;
    vst2::AEffect* effect = nullptr;
    float rate = kBaseRate;
    std::int32_t blockSize = kBaseBlock;
    std::int32_t framesLeft = kFramesPerInput;
    int heavyLeft = 0;
    bool editorAllowed = false;
    bool resumed = false;
    bool bypassed = false;
    bool editorOpen = false;
    bool editorGone = false;
    bool bankChanged = false;
    bool programChanged = false;
    std::string trace, traceBefore;
};

} // namespace

// One file to run (a finding replayed) gets a fresh instance per input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        std::error_code ec;
        if (a[0] != '-' && fs::is_regular_file(a, ec)) setenv("VX_FUZZ_HOST_FRESH", "1", 0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CSession session(world());
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    CReader r(data, size);
    session.run(r, hash);
    return 0;
}
