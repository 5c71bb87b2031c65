// The host parameters through the plug-in object: routing, switch rounding,
// what getParameter answers, names, and the no-echo protocol.
#include "controls/knob.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "instrument/parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// No lock is needed, as the tests here start no thread and the callback runs inside their own
// calls.
std::vector<std::pair<std::int32_t, float>> gAutomated;

vst2::iptr VX_VST_CALL paramHost(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::iptr, void*,
                                 float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate) gAutomated.push_back({index, opt});
    return 0;
}

class Params : public ::testing::Test {
protected:
    // The body runs after the members are built, so it also removes whatever constructing the
    // plug-in reported; each test starts with an empty list.
    Params() { gAutomated.clear(); }
    CVstPlugin plugin{paramHost};
    CEngine& engine = plugin.getEngine();
};

// A value as the host sends it and what getParameter has to answer afterwards.
struct SwitchCase {
    float sent;
    float stored;
};

TEST_F(Params, BypassTakesHalfOrMoreAsOn) {
    // 0.49 and 0.5 sit on either side of the threshold; 0.9 has to read back as 1, not as sent.
    const SwitchCase cases[] = {{0.49f, 0.0f}, {0.5f, 1.0f}, {0.9f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        plugin.setParameter(1, c.sent);
        EXPECT_EQ(plugin.getParameter(1), c.stored) << c.sent;
        EXPECT_EQ(engine.bypassSwitchOn(), c.stored == 1.0f) << c.sent;
    }
}

TEST_F(Params, OnlyTheFiveSwitchesAreRounded) {
    for (std::int32_t i = 0; i < 55; ++i) {
        // The indices of the switches are spelled out here, so a change to the table's own list
        // fails the test. At 0.7 a switch gives 1 and any other index gives 0.7 back.
        const bool isSwitch = i == 0 || i == 1 || i == 29 || i == 33 || i == 44;
        EXPECT_EQ(CParameterTable::isSwitch(i), isSwitch) << i;
        EXPECT_EQ(CParameterTable::rounded(i, 0.7f), isSwitch ? 1.0f : 0.7f) << i;
    }
}

TEST_F(Params, PatternAtOneHalfSelectsPattern12) {
    // 0.5 * 24 = 12, and in rows of five 12 = 2 * 5 + 2, hence column 2 of row 2.
    plugin.setParameter(50, 0.5f);
    EXPECT_EQ(engine.patterns.currentX(), 2);
    EXPECT_EQ(engine.patterns.currentY(), 2);
    EXPECT_FLOAT_EQ(plugin.getParameter(50), 0.5f);
    plugin.setParameter(50, 1.0f);
    EXPECT_EQ(engine.patterns.currentPattern(), 24);
    plugin.setParameter(50, 0.0f);
    EXPECT_EQ(engine.patterns.currentPattern(), 0);
    EXPECT_TRUE(gAutomated.empty()) << "a host selection is not sent back";
}

TEST_F(Params, SampleAtOneHalfSelectsSlot5) {
    // 0.5 * 9 = 4.5 is rounded up to slot 5. The answer is the slot's own value, 5 / 9, and no
    // longer the 0.5 that was sent; 0.04 * 9 = 0.36 ends at slot 0.
    plugin.setParameter(51, 0.5f);
    EXPECT_EQ(engine.loops.bank.currentIndex(), 5);
    EXPECT_FLOAT_EQ(plugin.getParameter(51), 5.0f / 9.0f);
    plugin.setParameter(51, 1.0f);
    EXPECT_EQ(engine.loops.bank.currentIndex(), 9);
    plugin.setParameter(51, 0.04f);
    EXPECT_EQ(engine.loops.bank.currentIndex(), 0);
}

TEST_F(Params, SyncOffsetAtOneHalfGives32Beats) {
    // 0.5 * 64 = 32 beats. The -1 that follows gives 0 beats, not 31, so it is held to the range
    // instead of being taken as a step down.
    plugin.setParameter(49, 0.5f);
    EXPECT_EQ(engine.loops.bank.currentSlot()->syncOffset(), 32);
    EXPECT_FLOAT_EQ(plugin.getParameter(49), 0.5f);
    plugin.setParameter(49, -1.0f);
    EXPECT_EQ(engine.loops.bank.currentSlot()->syncOffset(), 0) << "a host value is never a button step";
}

struct ControlCase {
    std::int32_t index;
    float value;
};

TEST_F(Params, ControlParametersReadBackTheControlsValue) {
    const ControlCase cases[] = {{2, 0.25f}, {10, 0.75f}, {13, 0.3f}, {23, 0.1f}, {38, 0.6f},
                                 {43, 0.9f}, {45, 0.4f},  {47, 0.2f}, {48, 0.7f}};
    for (const auto& c : cases) {
        plugin.setParameter(c.index, c.value);
        EXPECT_FLOAT_EQ(plugin.getParameter(c.index), c.value) << c.index;
    }
    // Parameter 33 is one of the switches, so 0.2 is rounded to 0 before it reaches seriesSwitch,
    // unlike the values above, which read back as sent.
    plugin.setParameter(33, 0.2f);
    EXPECT_EQ(plugin.getParameter(33), 0.0f) << "parallel";
    EXPECT_FLOAT_EQ(engine.seriesSwitch.load(), 0.0f);
    EXPECT_TRUE(gAutomated.empty());
}

// Sent and answered values are kept apart because a selector answers with the choice it landed on.
struct SelectorCase {
    std::int32_t index;
    float sent;
    float answer;
};

TEST_F(Params, SelectorParametersAnswerTheModulesChoice) {
    // Parameter 24 answers in thirds: 0.5 lands on the first third, and 1.0 on three times the
    // float 0.33333334. Parameter 36 still answers 0.5 for 0.99, so a value is not moved to the
    // nearest choice.
    const SelectorCase cases[] = {
        {24, 1.0f, 3 * 0.33333334f},
        {24, 0.5f, 0.33333334f},
        {25, 1.0f, 1.0f},
        {25, 0.5f, 0.5f},
        {30, 0.5f, 0.5f},
        {30, 1.0f, 1.0f},
        {32, 0.0f, 0.0f},
        {36, 0.99f, 0.5f},
    };
    for (const auto& c : cases) {
        plugin.setParameter(c.index, c.sent);
        EXPECT_FLOAT_EQ(plugin.getParameter(c.index), c.answer) << c.index << " " << c.sent;
    }
}

TEST_F(Params, AKnobTurnedOnThePanelIsReportedOnceAndItsEchoChangesNothing) {
    CKnob& knob = engine.controls.synthDecayKnob;
    knob.leftButtonDown(10, 50);
    knob.mouseMove(10, 40);
    knob.leftButtonUp();
    // Press, move and release together give one report, not one per mouse event.
    ASSERT_EQ(gAutomated.size(), 1u);
    EXPECT_EQ(gAutomated[0].first, 2);
    EXPECT_FLOAT_EQ(gAutomated[0].second, knob.get());
    // The knob starts at 0.5, so this shows that the drag moved it at all.
    EXPECT_NE(knob.get(), 0.5f);
    EXPECT_TRUE(engine.plugin->acceptParameters());
}

TEST_F(Params, StrangeValuesAndIndicesChangeNothing) {
    // Pattern 12 is a start from which both ends can be told apart: holding 1.1 to the range would
    // select 24 and fail, so values outside it have to be ignored here.
    plugin.setParameter(50, 0.5f);
    const float strange[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e30f,
                             -1e30f,
                             1.1f};
    for (float v : strange) {
        plugin.setParameter(50, v);
        EXPECT_EQ(engine.patterns.currentPattern(), 12) << v;
        // The switch gets only the NaN and the infinities; if one counted as half or more, bypass
        // would read 1 below.
        if (!std::isfinite(v)) plugin.setParameter(1, v);
    }
    EXPECT_EQ(plugin.getParameter(1), 0.0f) << "values that are not numbers are dropped";
    // Index 53 takes no value although it has a name in the table, while 52 has neither.
    for (std::int32_t i : {-1, 52, 53, 1000}) {
        plugin.setParameter(i, 0.7f);
        EXPECT_EQ(plugin.getParameter(i), 0.0f) << i;
    }
    EXPECT_TRUE(engine.plugin->acceptParameters()) << "the accept flag is set again after an ignored index";
}

TEST_F(Params, AHostEchoOfAReportedChangeIsDropped) {
    plugin.setParameter(1, 0.0f);
    engine.reportParameterChange(50, 0.75f);
    ASSERT_EQ(gAutomated.size(), 1u) << "exactly one automate per change";
    EXPECT_EQ(gAutomated[0].first, 50);
    EXPECT_FLOAT_EQ(gAutomated[0].second, 0.75f);
    // Reporting informs the host and applies nothing: 0.75 would be pattern 18, yet pattern 0
    // stays selected.
    EXPECT_EQ(engine.patterns.currentPattern(), 0) << "the echoed setParameter returned at once";
    EXPECT_TRUE(engine.plugin->acceptParameters());
}

TEST_F(Params, NoReportWhileAHostValueIsBeingApplied) {
    // Clearing the flag by hand puts the plug-in in the state it has while a host value is
    // applied. Until it is set again, both the report and the incoming bypass value are dropped.
    engine.plugin->setAcceptParameters(false);
    engine.reportParameterChange(47, 0.3f);
    plugin.setParameter(1, 1.0f);
    engine.plugin->setAcceptParameters(true);
    EXPECT_TRUE(gAutomated.empty());
    EXPECT_EQ(plugin.getParameter(1), 0.0f);
}

TEST_F(Params, NamesAreWrittenWholeAndOnlyWhereTheyExist) {
    struct NameCase {
        std::int32_t index;
        const char* name;
    } cases[] = {{0, "Reverse"}, {24, "Env Filter: Envelope Profile"}, {49, "Sync Offset"},
                 {51, "Sample"}, {53, "Post Filter: Profile"},         {54, "Sequencer"}};
    for (const auto& c : cases) {
        // The filler makes every written byte visible: the 28 characters of the longest name end
        // at index 28, and index 29 still has to be '#'.
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        plugin.getParameterName(c.index, buffer);
        EXPECT_STREQ(buffer, c.name);
        EXPECT_EQ(buffer[std::strlen(c.name) + 1], '#') << "nothing written past the terminator";
    }
    for (std::int32_t i : {52, 55, 100, -1}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        plugin.getParameterName(i, buffer);
        // An index without a name leaves the buffer alone, without even a terminator, so the
        // comparison goes by length and not as a C string.
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(16, '#')) << i;
    }
}

} // namespace
