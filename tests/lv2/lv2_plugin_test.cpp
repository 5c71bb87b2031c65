/*
 * Tests the Vornix LV2 plugin from the host's side: its bundle data, its parameter and state
 * exchange, its transport and its UI. Most tests load the built bundle through lilv once per
 * process and drive an instance block by block: atoms are forged into an input buffer, run() hands
 * them over, and the patch messages that come back are collected by property URI. State tests save
 * into an in-memory key/value store, alter the chunk or its type, and restore it. UI tests open
 * the same library with dlopen and draw into a pixel array. Ids must come from one URI table per
 * test, because instance, forge and stored state all compare them as numbers.
 */
#include "controls/continuous_control.h"
#include "engine/engine.h"
#include "formats/lv2/lv2_parameters.h"
#include "formats/lv2/lv2_plugin.h"
#include "formats/lv2/lv2_transport.h"
#include "host/vornix_loops.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/headless_parent.h"
#include "platform/gui/png_file.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUri = "urn:quillon:vornix";
constexpr std::uint32_t kBlock = 512;
constexpr double kRate = 48000.0;

// The host's URI table.
struct CUridTable {
    std::map<std::string, LV2_URID> ids;
    // One entry fills index 0, so the first mapped URI gets id 1. LV2 reserves 0 to mean no id.
    std::vector<std::string> uris{""};
    // The handle is this object's own address, so a table must stay where it was built. A copy
    // would still map into the original.
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) {
                         auto* t = static_cast<CUridTable*>(h);
                         // The next id is the current length of uris. For a known URI emplace
                         // keeps the old entry and the number offered is dropped, so ids stay
                         // stable and ids and uris grow in step.
                         auto [it, added] = t->ids.emplace(uri, LV2_URID(t->uris.size()));
                         if (added) t->uris.push_back(uri);
                         return it->second;
                     }};
    LV2_URID_Unmap unmap{this, [](LV2_URID_Unmap_Handle h, LV2_URID id) {
                             auto* t = static_cast<CUridTable*>(h);
                             // Id 0 yields the placeholder entry, and an id past the end yields
                             // null, which is how LV2 says an id is unknown.
                             return id < t->uris.size() ? t->uris[id].c_str() : nullptr;
                         }};
    LV2_URID id(const std::string& uri) { return map.map(this, uri.c_str()); }
};

// The bundle alone on the search path, so lilv reads nothing else of the build.
class Lv2World {
public:
    Lv2World() {
        fs::create_directories(folder);
        // Creating a symlink fails when the name is taken, so a link left by an earlier process
        // with the same id goes first. Removing a symlink leaves the bundle it points to alone.
        fs::remove(folder / "Vornix.lv2");
        fs::create_directory_symlink(VX_LV2_BUNDLE, folder / "Vornix.lv2");
        world = lilv_world_new();
        // The trailing slash matters: lilv takes a bundle URI only as a directory, and resolves
        // the names inside the bundle against it.
        LilvNode* path = lilv_new_file_uri(world, nullptr, (folder / "Vornix.lv2/").c_str());
        lilv_world_load_bundle(world, path);
        lilv_node_free(path);
        LilvNode* uri = lilv_new_uri(world, kUri);
        // The result is null when the bundle did not load or does not list kUri. The fixture's
        // SetUp checks this before a test body uses it. The plugin belongs to the world and is not
        // freed on its own.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
    }
    ~Lv2World() { lilv_world_free(world); }
    // The process id keeps test processes that run side by side from replacing each other's link.
    // As a default member initializer it is set before the constructor body uses it.
    fs::path folder = fs::temp_directory_path() / ("vx-lv2-" + std::to_string(::getpid()));
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

// Built on first call and kept until the process ends, so the bundle is parsed once for all tests.
Lv2World& sharedWorld() {
    static Lv2World w;
    return w;
}

// One instance with its port buffers and the atom input written per block.
class Host {
public:
    explicit Host(CUridTable& table) : urids(table) {
        features = {&mapFeature, &unmapFeature, nullptr};
        instance = lilv_plugin_instantiate(sharedWorld().plugin, kRate, features.data());
        // A refused instance leaves the pointer null and the rest of the setup undone. Tests that
        // expect one must check instance before they call run() or state().
        if (instance == nullptr) return;
        // The port numbers are fixed here: 0 atom input, 1 atom output, 2 and 3 audio. All are
        // connected before activation and stay connected, so the vectors behind them must never be
        // resized.
        lilv_instance_connect_port(instance, 0, input.data());
        lilv_instance_connect_port(instance, 1, output.data());
        lilv_instance_connect_port(instance, 2, left.data());
        lilv_instance_connect_port(instance, 3, right.data());
        lilv_instance_activate(instance);
        // The forge looks up its atom types through the same table, and begin() needs them to
        // write the sequence header, so it comes last.
        lv2_atom_forge_init(&forge, &urids.map);
        begin();
    }
    ~Host() {
        if (instance) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
    }

    // Rewinds the forge to the start of the input buffer and opens an empty sequence. What the
    // test writes next lands in that sequence until run() closes it. Events have to be written in
    // rising frame order, as an LV2 sequence is sorted by time.
    void begin() {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(input.data()), input.size() * 8);
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    }
    void note(std::uint32_t frame, std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
        const std::uint8_t bytes[3] = {status, key, velocity};
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, 3, urids.id(LV2_MIDI__MidiEvent));
        // Writes the three bytes and pads them to the next 8-byte boundary, where the following
        // event must start. The event takes 8 bytes of time, 8 of header and 8 of padded body.
        lv2_atom_forge_write(&forge, bytes, 3);
    }
    // Writes a time:Position object with the bar, the beat in it, tempo and speed. The metre is
    // fixed at 4/4, and no frame number is sent.
    void position(std::uint32_t frame, float bpm, float speed, std::int64_t bar, float barBeat) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_object(&forge, &object, 0, urids.id(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, bpm);
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, speed);
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, bar);
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, barBeat);
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, 4.0f);
        lv2_atom_forge_key(&forge, urids.id(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, 4);
        // While an object is open the forge adds each write to its size. Without the pop, the next
        // event would be counted as part of this object.
        lv2_atom_forge_pop(&forge, &object);
    }
    // Sends a patch:Set at frame 0, so it must be written before any later event of the same
    // block. The property is passed as a URID, not as text.
    void patchSet(const std::string& property, float value) {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, urids.id(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, urids.id(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, urids.id(property));
        lv2_atom_forge_key(&forge, urids.id(LV2_PATCH__value));
        lv2_atom_forge_float(&forge, value);
        lv2_atom_forge_pop(&forge, &object);
    }
    // A patch:Get without a property, which the tests use to ask for the value of every parameter
    // at once. The answers are in reported after the next run().
    void patchGet() {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, urids.id(LV2_PATCH__Get));
        lv2_atom_forge_pop(&forge, &object);
    }

    // One block with what was written since the last; the power of both outputs.
    double run() {
        // Closes the sequence opened by begin(). Its size in the buffer is already right, since
        // the forge updates it with each write.
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(output.data());
        out->atom.type = 0;
        // Before the run the size field tells the plugin how much room it has: 4096 words of 8
        // bytes less the 8-byte atom header, 32760 bytes. Afterwards it holds the length of what
        // the plugin wrote, so it has to be set again for every block.
        out->atom.size = std::uint32_t(output.size() * 8 - sizeof(LV2_Atom));
        lilv_instance_run(instance, kBlock);
        // Cleared per block, so reported holds only what this run sent. A parameter that is
        // missing was not reported in this block, which the echo test relies on.
        reported.clear();
        LV2_ATOM_SEQUENCE_FOREACH(out, ev) {
            const auto* obj = reinterpret_cast<const LV2_Atom_Object*>(&ev->body);
            if (obj->body.otype != urids.id(LV2_PATCH__Set)) continue;
            const LV2_Atom *property = nullptr, *value = nullptr;
            lv2_atom_object_get(obj, urids.id(LV2_PATCH__property), &property, urids.id(LV2_PATCH__value),
                                &value, 0);
            // Only float values are kept. If a property comes twice in a block, the later one
            // wins.
            if (property && value && value->type == urids.id(LV2_ATOM__Float))
                reported[urids.uris[reinterpret_cast<const LV2_Atom_URID*>(property)->body]] =
                    reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
        begin();
        double power = 0.0;
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            // Checked on every sample, since a single NaN would spoil the sum and make the
            // comparisons on power meaningless.
            EXPECT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
            power += double(left[i]) * left[i] + double(right[i]) * right[i];
        }
        return power;
    }
    // Blocks of the host's transport rolling at 120 bpm from bar 0.
    double play(int blocks) {
        // The position goes out in block 0 alone, so the plugin has to carry the time forward by
        // itself. The note starts at frame 10 of block 2, 1034 frames in. 40 blocks are 20480
        // frames, still less than one beat of 24000.
        double power = 0.0;
        for (int b = 0; b < blocks; ++b) {
            if (b == 0) position(0, 120.0f, 1.0f, 0, 0.0f);
            if (b == 2) note(10, 0x90, 60, 100);
            power += run();
        }
        return power;
    }

    // Callers use the result without a check, so the instance must exist and offer the state
    // interface.
    const LV2_State_Interface* state() const {
        return static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    }

    // Declared first because the two features below take addresses inside the table. The table is
    // borrowed and has to outlive the Host.
    CUridTable& urids;
    LV2_Feature mapFeature{LV2_URID__map, &urids.map};
    LV2_Feature unmapFeature{LV2_URID__unmap, &urids.unmap};
    std::vector<const LV2_Feature*> features;
    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequence{};
    // Vectors of 64-bit words give the 8-byte alignment atoms need. Each buffer holds 32768 bytes.
    std::vector<std::uint64_t> input = std::vector<std::uint64_t>(4096);
    std::vector<std::uint64_t> output = std::vector<std::uint64_t>(4096);
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    std::map<std::string, float> reported;
};

// A state the way a host keeps one: properties by key.
struct CStoredState {
    struct CValue {
        std::vector<std::uint8_t> bytes;
        std::uint32_t type = 0;
    };
    std::map<LV2_URID, CValue> values;

    static LV2_State_Status store(LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                                  std::uint32_t type, std::uint32_t) {
        auto* s = static_cast<CStoredState*>(h);
        const auto* p = static_cast<const std::uint8_t*>(value);
        // The bytes are copied because the plugin's pointer is only good during the call. A key
        // stored twice keeps the later value. The flags passed in are not kept.
        s->values[key] = {std::vector<std::uint8_t>(p, p + size), type};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                std::uint32_t* flags) {
        auto* s = static_cast<CStoredState*>(h);
        const auto it = s->values.find(key);
        // A missing key gives null and leaves size, type and flags unwritten.
        if (it == s->values.end()) return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // The pointer refers to the stored bytes themselves, so it holds until that key is stored
        // again or the state is destroyed.
        return it->second.bytes.data();
    }
};

// Runs the instance's save and returns the properties by value. It uses EXPECT because a gtest
// ASSERT cannot be used in a function that returns something. The optional features carry the path
// mapping.
CStoredState saveOf(Host& host, const LV2_Feature* const* features = nullptr) {
    CStoredState s;
    EXPECT_EQ(
        host.state()->save(lilv_instance_get_handle(host.instance), CStoredState::store, &s, 0, features),
        LV2_STATE_SUCCESS);
    return s;
}

// Hands back the status unjudged, as the damaged-state test expects particular errors.
LV2_State_Status restoreInto(Host& host, CStoredState& s, const LV2_Feature* const* features = nullptr) {
    return host.state()->restore(lilv_instance_get_handle(host.instance), CStoredState::retrieve, &s, 0,
                                 features);
}

// The chunk with slot 0 naming this file by its full path.
std::vector<std::uint8_t> withLoop(std::vector<std::uint8_t> chunk, const std::string& file) {
    using namespace vornix_loops;
    // Slot 0's record starts right after the header, and the chunk must be long enough to hold it.
    // The chunk came in by value, so the caller's bytes are untouched.
    std::uint8_t* record = chunk.data() + kHeaderBytes;
    record[kPathKindAt] = 1;
    // Zeroing the whole field first removes the rest of a longer old path and leaves a terminator
    // after the new one. The path has to be shorter than kPathBytes, since nothing here cuts it.
    std::memset(record + kPathAt, 0, kPathBytes);
    std::memcpy(record + kPathAt, file.data(), file.size());
    const std::string name = fs::path(file).filename().string();
    std::memset(record + kNameAt, 0, kPathBytes);
    std::memcpy(record + kNameAt, name.data(), name.size());
    return chunk;
}

// VX_DEMO_LOOP may name a copy of it (the host script deletes its copy later).
std::string demoLoop() {
    // A copy must keep the file name demo_loop.wav, because the session test compares the mapped
    // path with that name.
    if (const char* copy = std::getenv("VX_DEMO_LOOP")) return copy;
    return std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
}

// gtest builds a new fixture for each test, so ids start afresh every time and must not be kept
// between tests.
class Lv2Plugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(sharedWorld().plugin, nullptr); }
    CUridTable urids;
};

TEST_F(Lv2Plugin, BundleListsPortsAndEveryParameterWithItsDefault) {
    LilvWorld* world = sharedWorld().world;
    const LilvPlugin* plugin = sharedWorld().plugin;
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 4u);
    LilvNode* writable = lilv_new_uri(world, LV2_PATCH__writable);
    LilvNodes* properties = lilv_plugin_get_value(plugin, writable);
    // The number of writable parameters is repeated in several tests here, so adding one to the
    // plugin means changing each of them.
    EXPECT_EQ(lilv_nodes_size(properties), 52u);
    // Every default the bundle gives is what a new instance reports.
    Host host(urids);
    ASSERT_NE(host.instance, nullptr);
    // Asks before anything has been set, so the answers are the instance's starting values.
    host.patchGet();
    host.run();
    LilvNode* def = lilv_new_uri(world, LV2_CORE__default);
    int checked = 0;
    LILV_FOREACH(nodes, i, properties) {
        const LilvNode* property = lilv_nodes_get(properties, i);
        // Looks for the property's lv2:default in the bundle data. lilv returns a node of our own,
        // which is freed below.
        LilvNode* value = lilv_world_get(world, property, def, nullptr);
        ASSERT_NE(value, nullptr) << lilv_node_as_uri(property);
        const auto reported = host.reported.find(lilv_node_as_uri(property));
        ASSERT_NE(reported, host.reported.end()) << lilv_node_as_uri(property);
        EXPECT_NEAR(lilv_node_as_float(value), reported->second, 1e-6) << lilv_node_as_uri(property);
        lilv_node_free(value);
        ++checked;
    }
    EXPECT_EQ(checked, 52);
    lilv_node_free(def);
    lilv_nodes_free(properties);
    lilv_node_free(writable);
}

TEST_F(Lv2Plugin, NeedsTheHostsUridMap) {
    // The feature list holds nothing but its terminator, so instantiation has to fail instead of
    // going on without a map.
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(lilv_plugin_instantiate(sharedWorld().plugin, kRate, none), nullptr);
}

TEST_F(Lv2Plugin, HostChangesReachTheInstrumentAndComeBackOnAsk) {
    Host host(urids);
    host.run(); // the first block tells the host every value
    EXPECT_EQ(host.reported.size(), 52u);
    // A parameter's URI is the plugin URI, a hash sign and the parameter's symbol.
    const std::string volume = std::string(kUri) + "#master_volume_left";
    host.patchSet(volume, 0.25f);
    host.run();
    // The host's own change is not echoed.
    EXPECT_EQ(host.reported.count(volume), 0u);
    host.patchGet();
    host.run();
    ASSERT_EQ(host.reported.count(volume), 1u);
    EXPECT_NEAR(host.reported[volume], 0.25f, 1e-6);
    // Values no control can take: out of range is clamped, not-a-number ignored.
    for (const auto& [sent, kept] : {std::pair{NAN, 0.25f}, std::pair{7.0f, 1.0f}, std::pair{-3.0f, 0.0f}}) {
        host.patchSet(volume, sent);
        host.patchSet(std::string(kUri) + "#no_such_parameter", 0.5f);
        host.run();
        // The question goes in a block of its own, after the one that delivered the value, because
        // the change itself brings no report.
        host.patchGet();
        host.run();
        EXPECT_NEAR(host.reported[volume], kept, 1e-6) << sent;
    }
}

TEST_F(Lv2Plugin, InstrumentsOwnChangesReachTheHost) {
    // In process, as the editor sees the instance: a knob dragged on the panel.
    LV2_Feature map{LV2_URID__map, &urids.map};
    const LV2_Feature* features[] = {&map, nullptr};
    // Built directly instead of through lilv, so the test can reach the instrument and its
    // controls behind the plugin. The unique_ptr owns the instance.
    std::unique_ptr<CLv2Plugin> plugin(CLv2Plugin::create(kRate, features));
    ASSERT_NE(plugin, nullptr);
    plugin->activate();
    std::vector<std::uint64_t> in(512), out(4096);
    std::vector<float> l(kBlock), r(kBlock);
    LV2_Atom_Sequence* input = reinterpret_cast<LV2_Atom_Sequence*>(in.data());
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(out.data());
    plugin->connectPort(0, input);
    plugin->connectPort(1, notify);
    plugin->connectPort(2, l.data());
    plugin->connectPort(3, r.data());
    // Runs one block with no events and returns the values reported, by URID. An input size of
    // just the sequence body means an empty sequence. Both headers are written anew each time, as
    // the output size is overwritten by the run.
    auto block = [&] {
        input->atom = {sizeof(LV2_Atom_Sequence_Body), urids.id(LV2_ATOM__Sequence)};
        input->body = {0, 0};
        notify->atom = {std::uint32_t(out.size() * 8 - sizeof(LV2_Atom)), 0};
        plugin->run(kBlock);
        std::map<LV2_URID, float> seen;
        LV2_ATOM_SEQUENCE_FOREACH(notify, ev) {
            const LV2_Atom *property = nullptr, *value = nullptr;
            lv2_atom_object_get(reinterpret_cast<const LV2_Atom_Object*>(&ev->body),
                                urids.id(LV2_PATCH__property), &property, urids.id(LV2_PATCH__value), &value,
                                0);
            if (property && value)
                seen[reinterpret_cast<const LV2_Atom_URID*>(property)->body] =
                    reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
        return seen;
    };
    // The first block reports all 52 values and the second none, so anything seen after the
    // gesture comes from the gesture.
    EXPECT_EQ(block().size(), 52u);
    EXPECT_TRUE(block().empty());
    const std::int32_t index = 2;
    // Parameter 2 has to be a continuous control for setAsGesture(). If the parameter order
    // changes, the cast may give null and the assertion stops the test.
    auto* knob = dynamic_cast<CContinuousControl*>(plugin->instrument().engine().parameterControl(index));
    ASSERT_NE(knob, nullptr);
    knob->setAsGesture(0.75f);
    const auto seen = block();
    ASSERT_EQ(seen.size(), 1u);
    // Compared with the value the instrument holds rather than with 0.75, so the test asks only
    // that host and instrument agree.
    EXPECT_NEAR(seen.begin()->second, plugin->instrument().parameter(index), 1e-6);
    EXPECT_EQ(urids.uris[seen.begin()->first], std::string(kUri) + "#" + lv2ParameterSymbols(52)[index]);
}

TEST_F(Lv2Plugin, HostTransportPlaysTheLoopAndNoPositionMeansOwnTransport) {
    Host host(urids);
    CStoredState s = saveOf(host);
    auto& chunk = s.values[urids.id(std::string(kUri) + "#state")].bytes;
    // chunk refers to the entry inside s, so the assignment changes the state that both hosts
    // restore.
    chunk = withLoop(chunk, demoLoop());
    ASSERT_EQ(restoreInto(host, s), LV2_STATE_SUCCESS);
    EXPECT_GT(host.play(40), 1.0);

    Host idle(urids);
    ASSERT_EQ(restoreInto(idle, s), LV2_STATE_SUCCESS);
    // No position ever: the instrument's own transport stays stopped.
    double power = 0.0;
    // The same loop is loaded, but this host gets neither a position nor a note, unlike play().
    for (int b = 0; b < 40; ++b) power += idle.run();
    EXPECT_LT(power, 1e-6);
}

TEST_F(Lv2Plugin, DamagedStateIsRefusedAndChangesNothing) {
    Host host(urids);
    CStoredState good = saveOf(host);
    const LV2_URID key = urids.id(std::string(kUri) + "#state");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t type;
        LV2_State_Status expected;
    };
    const std::vector<std::uint8_t>& whole = good.values[key].bytes;
    const std::vector<Case> cases = {
        {"short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40), urids.id(LV2_ATOM__Chunk),
         LV2_STATE_ERR_UNKNOWN},
        {"garbage", std::vector<std::uint8_t>(whole.size(), 0xA5), urids.id(LV2_ATOM__Chunk),
         LV2_STATE_ERR_UNKNOWN},
        {"wrong type", whole, urids.id(LV2_ATOM__String), LV2_STATE_ERR_BAD_TYPE},
    };
    for (const Case& c : cases) {
        CStoredState bad;
        bad.values[key] = {c.bytes, c.type};
        EXPECT_EQ(restoreInto(host, bad), c.expected) << c.what;
    }
    // A state without the key is an error of its own, not a reset to defaults.
    CStoredState empty;
    EXPECT_EQ(restoreInto(host, empty), LV2_STATE_ERR_NO_PROPERTY);
    // A new save must match the first byte for byte, so none of the four refused restores may have
    // changed part of the instance.
    EXPECT_EQ(saveOf(host).values[key].bytes, whole);
}

// The host maps loop files into its session folder and back.
struct CSessionPaths {
    // The folder comes first so the struct can be initialised with just a path. The map and
    // feature members hold addresses inside the object, so it must not be copied or moved.
    fs::path folder;
    LV2_State_Map_Path map{this,
                           [](LV2_State_Map_Path_Handle h, const char* path) {
                               auto* s = static_cast<CSessionPaths*>(h);
                               const fs::path full(path);
                               const fs::path copy = s->folder / full.filename();
                               // copy_file fails when source and target are the same file. That
                               // occurs when a session is saved again into the folder its loop was
                               // loaded from.
                               if (full != copy)
                                   fs::copy_file(full, copy, fs::copy_options::overwrite_existing);
                               // The abstract path is the bare file name, which is what lets the
                               // folder move. It is allocated with strdup because LV2 has the
                               // plugin free it, and no freePath feature is offered.
                               return strdup(full.filename().c_str());
                           },
                           [](LV2_State_Map_Path_Handle h, const char* abstract) {
                               auto* s = static_cast<CSessionPaths*>(h);
                               return strdup((s->folder / abstract).c_str());
                           }};
    LV2_Feature feature{LV2_STATE__mapPath, &map};
};

TEST_F(Lv2Plugin, LoopsTravelWithTheSessionAsMappedPaths) {
    const fs::path base = sharedWorld().folder / "sessions";
    // A moved folder left from an earlier round in the same process would make the rename below
    // fail.
    fs::remove_all(base);
    fs::create_directories(base / "first");
    CSessionPaths first{base / "first"};
    const LV2_Feature* firstFeatures[] = {&first.feature, nullptr};

    Host host(urids);
    CStoredState s = saveOf(host);
    const LV2_URID key = urids.id(std::string(kUri) + "#state");
    s.values[key].bytes = withLoop(s.values[key].bytes, demoLoop());
    // Restored without path mapping, so the loop is found by the full path in the chunk.
    ASSERT_EQ(restoreInto(host, s), LV2_STATE_SUCCESS);
    CStoredState session = saveOf(host, firstFeatures);
    const LV2_URID loop0 = urids.id(std::string(kUri) + "#loop0");
    ASSERT_EQ(session.values.count(loop0), 1u);
    EXPECT_EQ(session.values[loop0].type, urids.id(LV2_ATOM__Path));
    // Read as a C string, so the stored bytes must include the terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(session.values[loop0].bytes.data()), "demo_loop.wav");
    // The chunk itself names no folder of this machine.
    const std::string chunkText(session.values[key].bytes.begin(), session.values[key].bytes.end());
    EXPECT_EQ(chunkText.find(VX_SOURCE_DIR), std::string::npos);

    // After the rename the first folder is gone. The loop can then be found only by passing the
    // stored name through the new mapping.
    fs::rename(base / "first", base / "moved");
    CSessionPaths moved{base / "moved"};
    const LV2_Feature* movedFeatures[] = {&moved.feature, nullptr};
    Host again(urids);
    ASSERT_EQ(restoreInto(again, session, movedFeatures), LV2_STATE_SUCCESS);
    EXPECT_GT(again.play(40), 1.0);
    // Saved again, it still names the loop beside the session.
    CSessionPaths third{base / "moved"};
    const LV2_Feature* thirdFeatures[] = {&third.feature, nullptr};
    CStoredState resaved = saveOf(again, thirdFeatures);
    EXPECT_STREQ(reinterpret_cast<const char*>(resaved.values[loop0].bytes.data()), "demo_loop.wav");
}

// lilv's own state files, as jalv and other lilv hosts write them: used by
// the host script, which moves the folder and plays it in jalv.
TEST_F(Lv2Plugin, WritesAStateFolderWithTheLoopForOtherHosts) {
    const char* target = std::getenv("VX_LV2_STATE_DIR");
    // Skipped unless the variable is set, so a plain test run writes no state folder.
    if (target == nullptr) GTEST_SKIP() << "VX_LV2_STATE_DIR names no folder";
    Host host(urids);
    CStoredState s = saveOf(host);
    const LV2_URID key = urids.id(std::string(kUri) + "#state");
    s.values[key].bytes = withLoop(s.values[key].bytes, demoLoop());
    ASSERT_EQ(restoreInto(host, s), LV2_STATE_SUCCESS);
    // Deletes the named folder with everything in it, so the variable must not point at anything
    // worth keeping. It comes after the restore, which has to read the loop first.
    fs::remove_all(target);
    // The null after the map means no scratch folder. The three targets are where lilv copies
    // files, makes links and saves. No port value callback is given, so the state holds only what
    // the plugin's own save stores.
    LilvState* state = lilv_state_new_from_instance(sharedWorld().plugin, host.instance, &urids.map, nullptr,
                                                    target, target, target, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(
        lilv_state_save(sharedWorld().world, &urids.map, &urids.unmap, state, nullptr, target, "state.ttl"),
        0);
    lilv_state_free(state);
    EXPECT_TRUE(fs::exists(fs::path(target) / "state.ttl"));
}

TEST(Lv2Transport, PositionsBecomeQuarterNotesAndMoveOnBetweenTheHostsPositions) {
    CLv2Transport transport;
    EXPECT_EQ(transport.info(), nullptr);
    struct Case {
        const char* what;
        double beatsPerBar, beatUnit, bar, barBeat, speed;
        std::uint32_t frames;
        double ppq, barStart, samplePos;
    };
    // 120 bpm at 48 kHz: 24000 frames a beat of the host's unit.
    const Case cases[] = {
        {"4/4 as sent", 4, 4, 2, 1.5, 1, 0, 9.5, 8, 1000},
        {"4/4 a beat on", 4, 4, 2, 1.5, 1, 24000, 10.5, 8, 25000},
        {"4/4 into the next bar", 4, 4, 2, 1.5, 1, 96000, 13.5, 12, 97000},
        {"6/8 eighths are half quarters", 6, 8, 1, 3, 1, 24000, 5.0, 3, 25000},
        {"stopped stays", 4, 4, 2, 1.5, 0, 96000, 9.5, 8, 1000},
    };
    // One transport serves all cases, so each apply() must replace the position that the previous
    // advance() left.
    for (const Case& c : cases) {
        CLv2Transport::CPosition p;
        p.hasBar = p.hasBarBeat = p.hasTempo = p.hasSpeed = p.hasFrame = p.hasBeatsPerBar = p.hasBeatUnit =
            true;
        p.beatsPerBar = c.beatsPerBar;
        p.beatUnit = c.beatUnit;
        p.bar = c.bar;
        p.barBeat = c.barBeat;
        p.tempo = 120.0;
        p.speed = c.speed;
        p.frame = 1000.0;
        transport.apply(p);
        transport.advance(c.frames, 48000.0);
        const CTransportInfo* info = transport.info();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->ppqValid && info->tempoValid && info->barValid) << c.what;
        EXPECT_EQ(info->playing, c.speed != 0.0) << c.what;
        EXPECT_NEAR(info->ppqPos, c.ppq, 1e-9) << c.what;
        EXPECT_NEAR(info->barStartPos, c.barStart, 1e-9) << c.what;
        EXPECT_NEAR(info->samplePos, c.samplePos, 1e-9) << c.what;
    }
    // Returns to the state before any position. It also keeps the bar and tempo of the last case
    // out of the check below.
    transport.forget();
    EXPECT_EQ(transport.info(), nullptr);
    // Frames and speed alone: still no musical time to follow.
    CLv2Transport::CPosition framesOnly;
    framesOnly.hasFrame = framesOnly.hasSpeed = true;
    framesOnly.speed = 1.0;
    transport.apply(framesOnly);
    EXPECT_EQ(transport.info(), nullptr);
}

// The UI as a host embeds it, in a headless parent that keeps the pixels.
class Lv2Ui : public Lv2Plugin {
protected:
    void SetUp() override {
        Lv2Plugin::SetUp();
        // Opens the library through the link in the test folder. RTLD_LOCAL keeps its symbols from
        // mixing with those linked into the test program.
        library = dlopen((sharedWorld().folder / "Vornix.lv2/vornix.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry =
            reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        // Index 1 gives null, the LV2 way to end the list, so the library has exactly one UI.
        EXPECT_EQ(entry(1), nullptr);
        parent = vx::gui::headlessParentOver(pixels.data(), 1024, 768);
        // The parent takes its time from clockMs, which idle() moves, so the tests do not depend
        // on real time.
        parent.useHostClock = 1;
    }
    void TearDown() override {
        // Also runs when SetUp failed, hence the null check. Every UI must be cleaned up before
        // this, as its code lives in the library.
        if (library) dlclose(library);
    }
    LV2UI_Handle open(LilvInstance* instance, const std::vector<const LV2_Feature*>& extra = {}) {
        std::vector<const LV2_Feature*> features = {&parentFeature, &resizeFeature};
        // The feature struct lives only for this call, while the instance handle inside it stays
        // valid as long as the Host. With no instance the feature is left out rather than passed
        // with a null handle.
        LV2_Feature access{LV2_INSTANCE_ACCESS_URI, instance ? lilv_instance_get_handle(instance) : nullptr};
        if (instance) features.push_back(&access);
        features.insert(features.end(), extra.begin(), extra.end());
        // LV2 feature lists end in null, so this must come after the extras.
        features.push_back(nullptr);
        LV2UI_Widget widget = nullptr;
        return descriptor->instantiate(descriptor, kUri, VX_LV2_BUNDLE, nullptr, nullptr, &widget,
                                       features.data());
    }
    // Idle calls over this many milliseconds of the host's clock.
    int idle(LV2UI_Handle ui, int ms) {
        const auto* iface =
            static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        int result = 0;
        // The clock moves 20 ms before each call, so 3000 ms means 150 calls. A nonzero result
        // ends the loop early, as it is how an LV2 UI says it has closed.
        for (int t = 0; t < ms && result == 0; t += 20) {
            parent.clockMs += 20;
            result = iface->idle(ui);
        }
        return result;
    }
    // The presented frame, for a look at it (VX_LV2_UI_PNG names the file).
    void keepPicture(const char* name) const {
        // The value is used as a folder, and name is added to it. Without it no picture is
        // written.
        const char* folder = std::getenv("VX_LV2_UI_PNG");
        if (folder == nullptr) return;
        // Copied row by row because the rows in pixels lie 1024 apart, while the frame is usually
        // narrower.
        vx::gui::CBitmap picture(parent.frameWidth, parent.frameHeight);
        for (int y = 0; y < parent.frameHeight; ++y)
            std::memcpy(picture.row(y), pixels.data() + std::size_t(y) * 1024,
                        std::size_t(parent.frameWidth) * 4);
        EXPECT_TRUE(vx::gui::writePng(picture, std::string(folder) + "/" + name));
    }
    // Counts exact 32-bit matches inside the presented frame only. Pixels beyond it are left out.
    std::size_t pixelsOf(std::uint32_t colour) const {
        std::size_t n = 0;
        for (int y = 0; y < parent.frameHeight; ++y)
            for (int x = 0; x < parent.frameWidth; ++x)
                n += pixels[std::size_t(y) * 1024 + std::size_t(x)] == colour;
        return n;
    }

    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(1024 * 768, 0);
    vx::gui::VxHeadlessParent parent{};
    std::vector<std::pair<int, int>> sizes;
    // Records each size the UI asks for, in order, and returns 0 for success. The handle is the
    // fixture itself.
    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle h, int w, int hgt) {
                            static_cast<Lv2Ui*>(h)->sizes.emplace_back(w, hgt);
                            return 0;
                        }};
    LV2_Feature parentFeature{LV2_UI__parent, &parent};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
};

TEST_F(Lv2Ui, ShowsThePanelOfTheRunningInstance) {
    Host host(urids);
    LV2UI_Handle ui = open(host.instance);
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), std::make_pair(784, 546));
    EXPECT_EQ(idle(ui, 3000), 0);
    EXPECT_GT(parent.presents, 0u);
    EXPECT_EQ(parent.frameWidth, 784);
    EXPECT_EQ(parent.frameHeight, 546);
    // The panel, not the notice's plain background.
    EXPECT_LT(pixelsOf(0x202024), std::size_t(784 * 546 / 10));
    keepPicture("lv2_ui_panel.png");
    // The UI was given the instance's handle, so it is closed while the Host still exists.
    descriptor->cleanup(ui);
    // The editor closed with the UI; the instance plays on.
    host.run();
}

// The host's ui:scaleFactor sizes the panel; an option of the wrong type is
// not taken for one.
TEST_F(Lv2Ui, TheHostsScaleFactorSizesThePanel) {
    struct Case {
        LV2_URID type;
        float factor;
        std::pair<int, int> size;
    };
    // 784 * 1.25 is 980, and 546 * 1.25 is 682.5, rounded up to 683. The same factor marked as an
    // int, and a negative factor, both leave the normal size.
    const Case cases[] = {{urids.id(LV2_ATOM__Float), 1.25f, {980, 683}},
                          {urids.id(LV2_ATOM__Int), 1.25f, {784, 546}},
                          {urids.id(LV2_ATOM__Float), -2.0f, {784, 546}}};
    for (const Case& c : cases) {
        Host host(urids);
        // The vector belongs to the fixture, so without this front() would still be the first
        // case's size.
        sizes.clear();
        // An entry with key 0 and a null value ends the list. The key is a URID from the test's
        // table, so the map feature is passed along for the UI to recognise it.
        const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, urids.id(LV2_UI__scaleFactor), sizeof(float), c.type, &c.factor},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        LV2_Feature mapFeature{LV2_URID__map, &urids.map};
        LV2UI_Handle ui = open(host.instance, {&optionsFeature, &mapFeature});
        ASSERT_NE(ui, nullptr);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front(), c.size) << c.factor;
        EXPECT_EQ(idle(ui, 100), 0);
        EXPECT_EQ(parent.frameWidth, c.size.first);
        descriptor->cleanup(ui);
    }
}

TEST_F(Lv2Ui, WithoutTheInstanceSaysSoInsteadOfThePanel) {
    LV2UI_Handle ui = open(nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(idle(ui, 200), 0);
    EXPECT_EQ(parent.frameWidth, 784);
    const std::size_t background = pixelsOf(0x202024);
    // More than nine tenths of the frame must be plain background, the opposite of the panel test.
    EXPECT_GT(background, std::size_t(784 * 546 * 9 / 10));
    // Some lines of text on it.
    EXPECT_LT(background, std::size_t(784 * 546));
    keepPicture("lv2_ui_notice.png");
    descriptor->cleanup(ui);
}

TEST_F(Lv2Ui, RefusesAnotherPluginOrNoParent) {
    LV2UI_Widget widget = nullptr;
    const LV2_Feature* none[] = {nullptr};
    // The plugin URI is right here and only the parent is missing. The second call has the parent
    // and the wrong URI, so each refusal has a single cause. The missing instance is not one, as
    // the notice test shows.
    EXPECT_EQ(descriptor->instantiate(descriptor, kUri, VX_LV2_BUNDLE, nullptr, nullptr, &widget, none),
              nullptr);
    const LV2_Feature* withParent[] = {&parentFeature, nullptr};
    EXPECT_EQ(descriptor->instantiate(descriptor, "urn:other", VX_LV2_BUNDLE, nullptr, nullptr, &widget,
                                      withParent),
              nullptr);
}

} // namespace
