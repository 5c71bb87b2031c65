/*
 * Drives CPluginInstance against the in-process FakePlugin and checks which calls reach the
 * plug-in, what the host answers and what data comes back. The fake's switches and its log are
 * static and shared by its instances. They are therefore reset before each test, and switches are
 * set before an instance is created. The fixture's host outlives the instances, which are locals
 * of the test bodies.
 */
#include "host/host_callback.h"
#include "host/host_error.h"
#include "host/plugin_instance.h"
#include "tests/host/fake_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PluginInstance : public ::testing::Test {
protected:
    void SetUp() override { FakePlugin::reset(); }
    CHostState host;
};

TEST_F(PluginInstance, DrivesTheInstanceInHostOrderFromOpenToClose) {
    {
        // The inner scope ends the instance's life before the log is compared, because the
        // destructor's calls are part of the expected order.
        CPluginInstance plugin(&FakePlugin::entry, host);
        plugin.setSampleRate(48000);
        plugin.setBlockSize(256);
        plugin.resume();
        std::vector<float> l(256), r(256);
        float* out[] = {l.data(), r.data()};
        plugin.processReplacing(out, 256);
    }
    // The -1 is the processReplacing call. The last two entries come from the destructor, which
    // suspends a resumed plug-in before it closes it.
    const std::vector<std::int32_t> expected = {
        vst2::effOpen,         vst2::effSetSampleRate, vst2::effSetBlockSize, vst2::effMainsChanged, -1,
        vst2::effMainsChanged, vst2::effClose};
    EXPECT_EQ(FakePlugin::log, expected);
}

TEST_F(PluginInstance, ChangingTheRateWhileResumedSuspendsAroundIt) {
    CPluginInstance plugin(&FakePlugin::entry, host);
    plugin.resume();
    // Drops the calls made by opening and resuming, so that just the rate change is left to
    // compare.
    FakePlugin::log.clear();
    plugin.setSampleRate(96000);
    const std::vector<std::int32_t> expected = {vst2::effMainsChanged, vst2::effSetSampleRate,
                                                vst2::effMainsChanged};
    EXPECT_EQ(FakePlugin::log, expected);
    EXPECT_TRUE(plugin.resumed());
}

TEST_F(PluginInstance, AnswersVersion2400ToTheNullEffectDuringCreation) {
    CPluginInstance plugin(&FakePlugin::entry, host);
    EXPECT_EQ(FakePlugin::versionAnswer, 2400);
}

TEST_F(PluginInstance, RejectsANullRecordAndAWrongMagic) {
    FakePlugin::config.returnNull = true;
    try {
        CPluginInstance plugin(&FakePlugin::entry, host);
        FAIL() << "a null record was accepted";
    } catch (const CHostError& e) {
        EXPECT_NE(std::string(e.what()).find("returned no effect"), std::string::npos);
    }
    // Switches returnNull off again; otherwise the second attempt would fail for the first reason
    // and the magic would go untested.
    FakePlugin::reset();
    FakePlugin::config.magic = 0x50747356; // the magic in the wrong byte order
    try {
        CPluginInstance plugin(&FakePlugin::entry, host);
        FAIL() << "a wrong magic was accepted";
    } catch (const CHostError& e) {
        EXPECT_NE(std::string(e.what()).find("wrong magic"), std::string::npos);
    }
}

TEST_F(PluginInstance, StringQueriesGetAZeroedGenerousBufferAndAreTerminated) {
    CPluginInstance plugin(&FakePlugin::entry, host);
    // The fake's name is 200 characters long, far more than plug-in names usually take, so a
    // buffer of the customary short size would be overrun or cut the text.
    EXPECT_EQ(plugin.text(vst2::effGetEffectName), std::string(200, 'n'));
    EXPECT_EQ(plugin.parameterName(2), "Param 2");
}

TEST_F(PluginInstance, ChunksTravelWithTheBankOrProgramIndex) {
    CPluginInstance plugin(&FakePlugin::entry, host);
    const std::vector<std::uint8_t> bank = plugin.getChunk(false);
    // The flag false asks for the bank and true for the program. The fake adds 0xEE to a program
    // chunk, which shows that the index reached it.
    ASSERT_EQ(bank.size(), 5u + 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(bank.begin(), bank.begin() + 5),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    const std::vector<std::uint8_t> program = plugin.getChunk(true);
    ASSERT_EQ(program.size(), bank.size() + 1);
    EXPECT_EQ(program.back(), 0xEE);
    std::vector<std::uint8_t> changed = program;
    changed[0] = 9;
    plugin.setChunk(changed, true);
    // The change went in as a program and is read back as a bank; both kinds begin with the same
    // bytes in the fake.
    EXPECT_EQ(plugin.getChunk(false)[0], 9);
}

TEST_F(PluginInstance, RecordsAutomationAndTheMidiWishOfItsOwnInstanceOnly) {
    CHostState other;
    FakePlugin::config.automateInProcess = true;
    CPluginInstance a(&FakePlugin::entry, host);
    // Two live instances with different hosts show whether callbacks are matched to the right one.
    // This one is not resumed, so its count of 0 also shows that creation alone makes no MIDI
    // request.
    CPluginInstance b(&FakePlugin::entry, other);
    a.resume();
    std::vector<float> l(16), r(16);
    float* out[] = {l.data(), r.data()};
    a.processReplacing(out, 16);
    a.processReplacing(out, 16);
    // Both blocks report the same value, and the repeat must be kept as a second entry.
    const std::vector<std::pair<std::int32_t, float>> expected = {{3, 0.75f}, {3, 0.75f}};
    EXPECT_EQ(host.automation(), expected);
    EXPECT_TRUE(other.automation().empty());
    EXPECT_EQ(host.wantMidiCalls(), 1);
    EXPECT_EQ(other.wantMidiCalls(), 0);
}

} // namespace
