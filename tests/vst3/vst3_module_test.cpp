// The module's exports, factory and processor set-up, as a host sees them.
#include "tests/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace vst3;
using vst3test::Instance;

namespace {

// GoogleTest builds a new fixture for each test, so each test loads and unloads the module by
// itself. The module is declared before the factory because members are initialised in that order.
// An Instance made in a test body is destroyed before the fixture, while the library is still
// loaded.
struct Vst3Module : ::testing::Test {
    vst3test::Module module{vst3test::modulePath()};
    IPluginFactory* factory = module.factory();
};

// Each UTF-16 unit is narrowed to one char, which keeps the text intact only for ASCII. The text
// must end in a zero unit, since nothing else stops the loop.
std::string ascii(const char16* text) {
    std::string s;
    for (; *text; ++text) s += char(*text);
    return s;
}

} // namespace

TEST_F(Vst3Module, ExportsTheEntryPointsOfItsSystem) {
    ASSERT_TRUE(module.loaded()) << vst3test::modulePath();
    EXPECT_NE(module.symbol("GetPluginFactory"), nullptr);
#if defined(_WIN32)
    EXPECT_NE(module.symbol("InitDll"), nullptr);
    EXPECT_NE(module.symbol("ExitDll"), nullptr);
#else
    EXPECT_NE(module.symbol("ModuleEntry"), nullptr);
    EXPECT_NE(module.symbol("ModuleExit"), nullptr);
#endif
    ASSERT_NE(factory, nullptr);
    // The fixture has already asked once, so this second call shows that the entry point returns
    // the same object again.
    EXPECT_EQ(factory, module.factory()) << "one factory per module";
}

TEST_F(Vst3Module, TheFactoryListsTheInstrumentAndItsController) {
    ASSERT_NE(factory, nullptr);
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quillon");
    EXPECT_TRUE(info.flags & PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 2);

    struct Expected {
        Uid cid;
        const char* category;
        const char* subCategories;
    };
    // The order matters: entry i is compared with what the factory reports for index i, so the
    // processor must be class 0 and the controller class 1.
    const Expected classes[] = {{vst3test::kProcessorUid, "Audio Module Class", "Instrument|Sampler"},
                                {vst3test::kControllerUid, "Component Controller Class", ""}};
    // A successful query hands out a counted reference, which the release() after the loop gives
    // back.
    void* f3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.data(), &f3), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(f3);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        PClassInfo c{};
        ASSERT_EQ(factory->getClassInfo(i, &c), kResultOk);
        // Hosts store class ids in their projects, so a changed id would leave saved songs unable
        // to find the plug-in.
        EXPECT_TRUE(classes[i].cid.matches(c.cid)) << "class ids never change";
        EXPECT_STREQ(c.category, classes[i].category);
        EXPECT_STREQ(c.name, "Vornix");
        EXPECT_EQ(c.cardinality, kManyInstances);
        PClassInfo2 c2{};
        ASSERT_EQ(factory3->getClassInfo2(i, &c2), kResultOk);
        EXPECT_STREQ(c2.subCategories, classes[i].subCategories);
        EXPECT_STREQ(c2.vendor, "Quillon");
        EXPECT_STREQ(c2.version, "1.0.0");
        PClassInfoW w{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &w), kResultOk);
        EXPECT_EQ(ascii(w.name), "Vornix");
        EXPECT_TRUE(classes[i].cid.matches(w.cid));
    }
    PClassInfo none{};
    // Two classes make 0 and 1 the valid indices; 2 is the first one past the end and -1 tries the
    // lower bound.
    EXPECT_NE(factory->getClassInfo(2, &none), kResultOk);
    EXPECT_NE(factory->getClassInfo(-1, &none), kResultOk);
    factory3->release();
}

TEST_F(Vst3Module, CreatesOnlyWhatItListsAndAnswersOnlyWhatItIs) {
    ASSERT_NE(factory, nullptr);
    // A pointer that is not null to begin with, so the null check after the first call proves that
    // a refused creation clears the result.
    void* obj = reinterpret_cast<void*>(1);
    const Uid unknown = makeUid(1, 2, 3, 4);
    EXPECT_EQ(factory->createInstance(unknown.data(), IComponent::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(vst3test::kProcessorUid.data(), IComponent::iid.data(), nullptr),
              kInvalidArgument);
    // The class id is a listed one here, so this refusal comes from the interface: the processor
    // object does not answer as a view.
    EXPECT_EQ(factory->createInstance(vst3test::kProcessorUid.data(), IPlugView::iid.data(), &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);

    ASSERT_EQ(factory->createInstance(vst3test::kControllerUid.data(), IEditController::iid.data(), &obj),
              kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    EXPECT_EQ(controller->initialize(nullptr), kResultOk);
    EXPECT_EQ(controller->getParameterCount(), 52 + 128 + 1);
    // terminate() undoes initialize() and has to come before the last reference is given up.
    controller->terminate();
    controller->release();
}

TEST_F(Vst3Module, OneEventInputAndOneStereoOutput) {
    Instance plugin(factory);
    ASSERT_NE(plugin.processor, nullptr);
    ASSERT_NE(plugin.controller, nullptr) << "the component is its own controller";
    IComponent* c = plugin.component;
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(c->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_TRUE(bus.flags & BusInfo::kDefaultActive);
    // With a single audio output, index 1 is the first out of range; with no audio input, even
    // index 0 must fail.
    EXPECT_NE(c->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);
    EXPECT_NE(c->getBusInfo(kAudio, kInput, 0, bus), kResultOk);

    // Only no inputs and one stereo output is accepted. The read-back below comes after the two
    // refusals and so shows that they left the stereo layout in place.
    SpeakerArrangement stereo = kStereo, mono = kSpeakerL;
    EXPECT_EQ(plugin.processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultTrue);
    EXPECT_EQ(plugin.processor->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
    EXPECT_EQ(plugin.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(plugin.processor->getBusArrangement(kOutput, 0, arr), kResultOk);
    EXPECT_EQ(arr, kStereo);
}

TEST_F(Vst3Module, SixtyFourBitSamplesAreRefusedCleanly) {
    Instance plugin(factory);
    ASSERT_NE(plugin.processor, nullptr);
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(plugin.processor->setupProcessing(setup), kResultFalse);

    // The fill value betrays stray writes. If 64 floats were written into this array they would
    // cover its first 256 bytes, which are left[0] to left[31], so left[10] (bytes 80 to 87) would
    // change.
    double left[64], right[64];
    std::fill(std::begin(left), std::end(left), 0.25);
    std::fill(std::begin(right), std::end(right), 0.25);
    double* channels[2] = {left, right};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers64 = channels;
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &out;
    EXPECT_EQ(plugin.processor->process(data), kInvalidArgument);
    EXPECT_EQ(left[10], 0.25) << "nothing was written as 32-bit samples";
}

TEST_F(Vst3Module, SilentOutputIsFlaggedAndStrangeBlocksAreAnsweredNotPlayed) {
    Instance plugin(factory);
    ASSERT_NE(plugin.processor, nullptr);
    // Instance::process fills both channels with 0.5 before the call, so a block of zeros can only
    // come from the plug-in writing it.
    ASSERT_EQ(plugin.process(Instance::kBlock), kResultOk);
    // There is one silence bit for each channel: bit 0 for left and bit 1 for right, together 0x3.
    EXPECT_EQ(plugin.silenceFlags, 0x3u);
    EXPECT_TRUE(std::all_of(plugin.left.begin(), plugin.left.end(), [](float v) { return v == 0.0f; }))
        << "the block is replaced, not added to";

    // A block of no samples only hands over parameters.
    vst3test::ParameterChanges changes;
    changes.add(47, 0, 0.25);
    ASSERT_EQ(plugin.process(0, nullptr, &changes), kResultOk);
    EXPECT_NEAR(plugin.controller->getParamNormalized(47), 0.25, 1e-6);

    // Outputs it cannot write to.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.numOutputs = 1;
    AudioBusBuffers out{};
    // One channel where the plug-in has a stereo bus: the call is refused as a whole.
    out.numChannels = 1;
    float mono[64];
    float* channels[1] = {mono};
    out.channelBuffers32 = channels;
    data.outputs = &out;
    EXPECT_EQ(plugin.processor->process(data), kInvalidArgument);
    // A call with no output bus at all is answered differently from one with a wrong bus: it
    // succeeds.
    data.outputs = nullptr;
    data.numOutputs = 0;
    EXPECT_EQ(plugin.processor->process(data), kResultOk);

    // Events out of range and of other kinds are placed or ignored, not read past.
    vst3test::EventList events;
    // The first two offsets lie before and far behind the block, and pitch 300 is above the MIDI
    // range of 0 to 127 but fits the event's 16-bit field, so it reaches the plug-in unchanged.
    // Only the result of the call is checked, not where the notes sound.
    events.noteOn(-40, 60, 1.0f);
    events.noteOn(100000, 62, 1.0f);
    events.noteOn(3, 300, 1.0f);
    vst3::Event other{};
    other.type = vst3::Event::kDataEvent;
    events.events.push_back(other);
    EXPECT_EQ(plugin.process(Instance::kBlock, &events), kResultOk);
}
