// The controller's side: parameters and their texts, MIDI mapping, state
// shared with the VST 2 chunk, edits reported to the host, and the view.
#include "editor/editor.h"
#include "engine/engine.h"
#include "formats/vst2/abi.h"
#include "formats/vst3/vst3_plugin.h"
#include "formats/vst3/vst3_view.h"
#include "instrument/instrument.h"
#include "platform/gui/headless_parent.h"
#include "tests/support/library_host.h"
#include "tests/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace vst3;
using vst3test::Instance;

namespace {

// One loaded module and one plug-in instance per test. The module is declared first because the
// instance needs its factory, and so that the library is still loaded when the instance is
// destroyed.
struct Vst3Controller : ::testing::Test {
    vst3test::Module module{vst3test::modulePath()};
    Instance plugin{module.factory()};
    IEditController& controller() { return *plugin.controller; }

    // Reads the whole state through the component. A failed read is recorded as a test failure,
    // and the bytes that did arrive are still returned.
    std::vector<std::uint8_t> state() {
        vst3test::MemoryStream s;
        EXPECT_EQ(plugin.component->getState(&s), kResultOk);
        return s.bytes;
    }
};

// Narrows each UTF-16 unit to one char, so it suits plain ASCII texts and stops at the terminating
// zero.
std::string ascii(const char16* text) {
    std::string s;
    for (; *text; ++text) s += char(*text);
    return s;
}

// Widens byte by byte, which is right for ASCII only.
std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The parameters that report two states; the others in the range of 52 are continuous.
bool isSwitch(int i) {
    return i == 0 || i == 1 || i == 29 || i == 33 || i == 44;
}

} // namespace

TEST_F(Vst3Controller, The52ParametersAndTheHiddenMidiOnes) {
    ASSERT_NE(plugin.controller, nullptr);
    // 52 instrument parameters, 128 MIDI controllers and one program change.
    ASSERT_EQ(controller().getParameterCount(), 181);
    // An instrument without a host supplies the expected defaults and values, so they are not
    // written down a second time here.
    CInstrument reference(nullptr, 44100.0, 512);
    for (int i = 0; i < 52; ++i) {
        SCOPED_TRACE(i);
        ParameterInfo info{};
        ASSERT_EQ(controller().getParameterInfo(i, info), kResultOk);
        char name[64] = {};
        CInstrument::parameterName(i, name);
        EXPECT_EQ(info.id, ParamID(i)) << "the VST 2 index is the id";
        EXPECT_EQ(ascii(info.title), name);
        // In VST 3 a step count of 0 means continuous and 1 means a switch.
        EXPECT_EQ(info.stepCount, isSwitch(i) ? 1 : 0);
        EXPECT_FLOAT_EQ(float(info.defaultNormalizedValue), reference.parameterDefault(i));
        EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
        EXPECT_FALSE(info.flags & ParameterInfo::kIsHidden);
        EXPECT_FLOAT_EQ(float(controller().getParamNormalized(ParamID(i))), reference.parameter(i));
    }
    ParameterInfo pedal{};
    // The index is the place in the list and differs from the id: controllers follow the 52
    // parameters, so controller 64 has index 116, while its id is 1000 + 64.
    ASSERT_EQ(controller().getParameterInfo(52 + 64, pedal), kResultOk);
    EXPECT_EQ(pedal.id, 1064u);
    EXPECT_TRUE(pedal.flags & ParameterInfo::kIsHidden);
    ParameterInfo program{};
    ASSERT_EQ(controller().getParameterInfo(180, program), kResultOk);
    EXPECT_EQ(program.id, 1200u);
    EXPECT_TRUE(program.flags & ParameterInfo::kIsProgramChange);
    // 127 steps make 128 programs, 0 to 127.
    EXPECT_EQ(program.stepCount, 127);
    ParameterInfo none{};
    // 181 is one past the last index; a negative one must be refused as well.
    EXPECT_NE(controller().getParameterInfo(181, none), kResultOk);
    EXPECT_NE(controller().getParameterInfo(-1, none), kResultOk);
}

TEST_F(Vst3Controller, ParameterTextsAreTheDisplaysBothWays) {
    ASSERT_NE(plugin.controller, nullptr);
    struct Case {
        ParamID id;
        double value;
        const char* text;
    };
    const Case cases[] = {{0, 1.0, "On"},     {0, 0.2, "Off"},    {29, 0.7, "On"},
                          {5, 0.25, "0.250"}, {47, 1.0, "1.000"}, {1064, 1.0, "127"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        String128 text{};
        ASSERT_EQ(controller().getParamStringByValue(c.id, c.value, text), kResultOk);
        EXPECT_EQ(ascii(text), c.text);
        std::u16string w = wide(c.text);
        ParamValue back = -1.0;
        ASSERT_EQ(controller().getParamValueByString(c.id, w.data(), back), kResultOk);
        // Texts with a point must come back as the exact value. The others compare just the side
        // of 0.5 they fall on, because the text keeps no more: 0.7 shows as "On", and "On" cannot
        // give 0.7 back.
        EXPECT_EQ(std::string(c.text).find('.') != std::string::npos ? back : double(back >= 0.5),
                  std::string(c.text).find('.') != std::string::npos ? c.value : double(c.value >= 0.5));
    }
    std::u16string garbage = u"loud";
    ParamValue v = 0.0;
    // A known parameter with text that is no number gives kResultFalse, while an unknown id, as
    // below, is an invalid argument.
    EXPECT_EQ(controller().getParamValueByString(5, garbage.data(), v), kResultFalse);
    String128 text{};
    EXPECT_EQ(controller().getParamStringByValue(999, 0.5, text), kInvalidArgument);
}

TEST_F(Vst3Controller, MidiMappingNamesAHiddenParameterForEveryControllerAndProgramChanges) {
    void* obj = nullptr;
    ASSERT_EQ(plugin.component->queryInterface(IMidiMapping::iid.data(), &obj), kResultOk);
    auto* mapping = static_cast<IMidiMapping*>(obj);
    for (int cc = 0; cc < 128; ++cc) {
        ParamID id = 0;
        // The channel runs through all 16 while the controller rises. The id depends on the
        // controller alone, so the same controller on two channels would share a parameter.
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, int16(cc % 16), CtrlNumber(cc), id), kResultTrue);
        EXPECT_EQ(id, ParamID(1000 + cc));
    }
    ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kCtrlProgramChange, id), kResultTrue);
    EXPECT_EQ(id, 1200u);
    // Pitch bend and aftertouch lie above the 128 controllers and have no parameter, so the host
    // is told there is no assignment.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kPitchBend, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kAfterTouch, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 64, id), kResultFalse) << "one event bus";
    // queryInterface added a reference, which is given back here.
    mapping->release();
}

// A project saved by one format opens in the other: the state is the chunk.
TEST_F(Vst3Controller, StateIsTheVst2ChunkInBothDirections) {
    ASSERT_NE(plugin.controller, nullptr);
    using vxtest::LibraryHost;
    // The VST 2 library runs next to the VST 3 module in the same process. It must stay loaded
    // until the instance is closed at the end of the test.
    LibraryHost host(vxtest::pluginPath());
    vst2::AEffect* e = host.create();
    ASSERT_NE(e, nullptr);
    LibraryHost::call(e, vst2::effOpen);

    // VST 2 to VST 3.
    e->setParameter(e, 5, 0.125f);
    e->setParameter(e, 47, 0.5f);
    void* data = nullptr;
    const auto size = LibraryHost::call(e, vst2::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // The pointer leads to memory the plug-in owns, so the bytes are copied before it is called
    // again.
    const std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data),
                                          static_cast<std::uint8_t*>(data) + size);
    vst3test::MemoryStream in(chunk);
    // The chunk is longer than 1000 bytes, so setState has to go on reading until the stream is
    // finished and cannot rely on one full read.
    in.readLimit = 1000; // a stream that hands the bytes over in parts
    ASSERT_EQ(plugin.component->setState(&in), kResultOk);
    // The state went in through the component, yet the controller shows the new value at once,
    // without a separate setComponentState call.
    EXPECT_FLOAT_EQ(float(controller().getParamNormalized(5)), 0.125f);
    EXPECT_EQ(state(), chunk);

    // VST 3 to VST 2.
    controller().setParamNormalized(12, 0.75);
    const std::vector<std::uint8_t> three = state();
    // effSetChunk takes a pointer to mutable bytes; the copy leaves three untouched for the
    // comparison below.
    std::vector<std::uint8_t> copy = three;
    ASSERT_EQ(LibraryHost::call(e, vst2::effSetChunk, 0, vst2::iptr(copy.size()), copy.data()), 1);
    EXPECT_FLOAT_EQ(e->getParameter(e, 12), 0.75f);
    data = nullptr;
    const auto size2 = LibraryHost::call(e, vst2::effGetChunk, 0, 0, &data);
    EXPECT_EQ(
        std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size2),
        three);
    LibraryHost::call(e, vst2::effClose);
}

TEST_F(Vst3Controller, AStateThatDoesNotFitChangesNothing) {
    ASSERT_NE(plugin.controller, nullptr);
    // Moves a parameter away from its saved value first, so that a refused state which fell back
    // to defaults would be noticed.
    controller().setParamNormalized(5, 0.3);
    const std::vector<std::uint8_t> before = state();
    // Empty, far too short, cut in half behind a valid beginning, and of the right length with
    // wrong content. The last two pass a simple look at the beginning or the length, so the data
    // must be checked before a part of it is applied.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {1, 2, 3, 4, 5, 6, 7},
        std::vector<std::uint8_t>(before.begin(), before.begin() + before.size() / 2),
        std::vector<std::uint8_t>(before.size(), 0xFF)};
    for (const auto& bytes : bad) {
        vst3test::MemoryStream s(bytes);
        EXPECT_EQ(plugin.component->setState(&s), kResultFalse) << bytes.size() << " bytes";
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(plugin.component->setState(nullptr), kInvalidArgument);
    // The controller's own state is empty and takes anything.
    vst3test::MemoryStream empty;
    EXPECT_EQ(controller().getState(&empty), kResultOk);
    EXPECT_TRUE(empty.bytes.empty());
    vst3test::MemoryStream other(std::vector<std::uint8_t>{9, 9, 9});
    EXPECT_EQ(controller().setState(&other), kResultOk);
    EXPECT_EQ(state(), before);
}

// Edits on the panel reach the host as a whole gesture; the block's own
// changes (a learned controller) go out with the block.
TEST(Vst3Edits, PanelChangesAreReportedWithBeginPerformEnd) {
    // The plug-in counts its own references: it starts with one, and the release at the end frees
    // it. terminate has to come before that.
    auto* plugin = new CVst3Plugin();
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    vst3test::ComponentHandler handler;
    plugin->setComponentHandler(&handler);
    // Called outside process, so the change is not held for a block. The handler gets all three
    // calls at once and in this order, which lets a host record the edit as one gesture.
    plugin->instrument().engine().reportParameterChange(47, 0.25f);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin 47", "perform 47 0.250", "end 47"}));
    // Detached before the plug-in shuts down, so it keeps no pointer to the local handler.
    plugin->setComponentHandler(nullptr);
    plugin->terminate();
    plugin->release();
}

TEST_F(Vst3Controller, TheViewIsThePanelAtItsSize) {
    ASSERT_NE(plugin.controller, nullptr);
    // A name other than "editor" gives no view.
    EXPECT_EQ(controller().createView("other"), nullptr);
    IPlugView* view = controller().createView("editor");
    ASSERT_NE(view, nullptr);
    ViewRect r{};
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.getWidth(), 784);
    EXPECT_EQ(r.getHeight(), 546);
#if defined(_WIN32)
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);
    const char* type = "HWND";
#else
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    const char* type = "X11EmbedWindowID";
#endif
    // The host may not drag the view to another size; a change of size starts from the plug-in.
    EXPECT_EQ(view->canResize(), kResultFalse);

    vst3test::PlugFrame frame;
    EXPECT_EQ(view->setFrame(&frame), kResultOk);
    // The headless parent draws into this buffer without owning it, so it has to outlive the
    // attachment.
    std::vector<std::uint32_t> pixels(784 * 546);
    vx::gui::VxHeadlessParent parent{};
    parent = vx::gui::headlessParentOver(pixels.data(), 784, 546);
    // A missing parent or a foreign window type is refused and leaves the view unattached, so the
    // proper call after these two still succeeds.
    EXPECT_EQ(view->attached(nullptr, type), kInvalidArgument);
    EXPECT_EQ(view->attached(&parent, "NSView"), kInvalidArgument);
    ASSERT_EQ(view->attached(&parent, type), kResultOk);
    EXPECT_GT(parent.presents, 0u) << "the panel was drawn at once";
    EXPECT_EQ(parent.frameWidth, 784);
    EXPECT_EQ(view->attached(&parent, type), kResultFalse) << "attached twice";
    EXPECT_EQ(view->onKeyDown(0, 0, 0), kResultFalse) << "no view has the keys";
    // The open view blocks a second one; the place becomes free when it is released below.
    EXPECT_EQ(controller().createView("editor"), nullptr) << "one view at a time";
    EXPECT_EQ(view->removed(), kResultOk);
    // The first call detached the view, so a second one has nothing left to remove.
    EXPECT_EQ(view->removed(), kResultFalse);
    view->setFrame(nullptr);
    view->release();
    IPlugView* again = controller().createView("editor");
    EXPECT_NE(again, nullptr) << "a new view once the old one is gone";
    if (again) again->release();
}

// The hidden parameters reach the instrument as its MIDI: the pedal and the
// pattern a program change selects.
TEST(Vst3Edits, HiddenParametersArriveAsPedalAndProgramChange) {
    auto* plugin = new CVst3Plugin();
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 256, 44100.0};
    // Rate and block size must be known before the plug-in is activated, as VST 3 requires.
    ASSERT_EQ(plugin->setupProcessing(setup), kResultOk);
    plugin->setActive(1);
    CEngine& engine = plugin->instrument().engine();
    struct Step {
        ParamID id;
        double value;
        bool pedal;
        int pattern;
    };
    // Each step sends one change, and the other value must keep its last state: the pedal stays
    // down through the first program change, and pattern 3 stays selected when the pedal comes up.
    // Programs arrive normalized, so 3.0 / 127.0 stands for pattern 3.
    const Step steps[] = {{1064, 1.0, true, 0},
                          {1200, 3.0 / 127.0, true, 3},
                          {1064, 0.0, false, 3},
                          {1200, 1.0 / 127.0, false, 1}};
    std::vector<float> l(256), r(256);
    float* channels[2] = {l.data(), r.data()};
    for (const Step& s : steps) {
        vst3test::ParameterChanges changes;
        // The change lies at sample 17, inside the block; by the end of process it must have taken
        // effect.
        changes.add(s.id, 17, s.value);
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = channels;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = 256;
        data.numOutputs = 1;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        ASSERT_EQ(plugin->process(data), kResultOk);
        EXPECT_EQ(engine.sustainPedalDown.load(), s.pedal) << s.id << " " << s.value;
        EXPECT_EQ(engine.patterns.currentPattern(), s.pattern) << s.id << " " << s.value;
        // The value passes through a float on its way in. 3/127 loses digits there, so the exact
        // comparison needs the same rounding on the expected side.
        EXPECT_DOUBLE_EQ(plugin->getParamNormalized(s.id), double(float(s.value)));
    }
    plugin->setActive(0);
    plugin->terminate();
    plugin->release();
}

// The host's content scale: the size it reads before opening, the frame it
// makes, and a change while open asked for through the frame.
TEST_F(Vst3Controller, TheHostsContentScaleSizesTheView) {
    IPlugView* view = controller().createView("editor");
    ASSERT_NE(view, nullptr);
    void* face = nullptr;
    // The scale interface is a second reference to the same view and is released separately at the
    // end.
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.data(), &face), kResultOk);
    auto* scale = static_cast<IPlugViewContentScaleSupport*>(face);
    // Not a number makes every ordering comparison false, so a plain test for values of zero or
    // less would let it through.
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(scale->setContentScaleFactor(bad), kInvalidArgument) << bad;
    // Set before the view is attached, as the host reads the size to make its window: 2 x 784 =
    // 1568 and 2 x 546 = 1092.
    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    ViewRect r{};
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.getWidth(), 1568);
    EXPECT_EQ(r.getHeight(), 1092);

    vst3test::PlugFrame frame;
    view->setFrame(&frame);
    std::vector<std::uint32_t> pixels(1568 * 1092);
    vx::gui::VxHeadlessParent parent{};
    parent = vx::gui::headlessParentOver(pixels.data(), 1568, 1092);
#if defined(_WIN32)
    ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
#else
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
#endif
    EXPECT_EQ(parent.frameWidth, 1568);
    // The window was made at the scaled size already, so opening asks for no change.
    EXPECT_TRUE(frame.resizes.empty());
    // While the view is open, a new scale has to ask the frame for room: 1.5 x 784 = 1176 and 1.5
    // x 546 = 819. getSize then reports the size that was asked for.
    ASSERT_EQ(scale->setContentScaleFactor(1.5f), kResultOk);
    EXPECT_EQ(frame.resizes, (std::vector<std::pair<int, int>>{{1176, 819}}));
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.getWidth(), 1176);
    view->removed();
    view->setFrame(nullptr);
    scale->release();
    view->release();
}

// After the splash the editor asks for the stored display size; the view asks
// its frame and then reports that size.
TEST(Vst3Edits, TheStoredDisplaySizeIsAskedForThroughTheFrame) {
    // The splash state belongs to the process and not to one editor. If another editor has passed
    // it, the change of size at its end cannot be seen here.
    if (CEditor::processPastSplash())
        GTEST_SKIP() << "an editor of this process has shown the splash already";
    auto* plugin = new CVst3Plugin();
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    // Stored before the view is created, so the editor finds the size when the splash ends.
    plugin->instrument().engine().displayWidth = 900;
    plugin->instrument().engine().displayHeight = 600;
    auto* view = static_cast<CVst3View*>(plugin->createView("editor"));
    ASSERT_NE(view, nullptr);
    vst3test::PlugFrame frame;
    view->setFrame(&frame);
    // Large enough for the stored size and for the smaller panel shown during the splash.
    std::vector<std::uint32_t> pixels(900 * 600);
    vx::gui::VxHeadlessParent parent{};
    parent = vx::gui::headlessParentOver(pixels.data(), 900, 600);
    // The view takes its time from clockMs, so the splash passes without real waiting.
    parent.useHostClock = 1;
#if defined(_WIN32)
    ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
#else
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
#endif
    EXPECT_TRUE(frame.resizes.empty()) << "the splash shows at the panel's size";
    // Moves the clock in 20 ms steps up to 2.5 seconds, past the end of the splash; idle is where
    // the view notices the time.
    for (std::uint32_t t = 0; t <= 2500; t += 20) {
        parent.clockMs = t;
        view->idle();
    }
    // A single entry: the many idle calls after the splash do not repeat the request.
    EXPECT_EQ(frame.resizes, (std::vector<std::pair<int, int>>{{900, 600}}));
    ViewRect r{};
    view->getSize(&r);
    EXPECT_EQ(r.getWidth(), 900);
    EXPECT_EQ(r.getHeight(), 600);
    EXPECT_EQ(parent.frameWidth, 900);
    // Detach, drop the frame, release the view, then terminate the plug-in: the view works on the
    // plug-in's engine, so it has to go first.
    view->removed();
    view->setFrame(nullptr);
    view->release();
    plugin->terminate();
    plugin->release();
}
