// Keys the host passes through the dispatcher reach the focused view.
#include "editor_harness.h"

#include "editor/host_keys.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vxtest::CEditorHarness;
using namespace vx::editor;

// Plays a host that sends keys through the plug-in's dispatcher, and checks both the answer and
// what the curve does with them. A double click at an offset from these coordinates has to come
// first, because a key goes to the focused view. The second test needs no editor: it calls the
// translation from host codes to view codes directly.
constexpr int kCurveX = 374, kCurveY = 393;

// The character travels as the index, the virtual key as the value and the modifier bits as the
// float option, which is how VST 2 lays out key events. An answer of 1 means that a view used the
// key.
vst2::iptr key(CEditorHarness& h, std::int32_t opcode, int character, int virtualKey,
               float modifiers = 0.0f) {
    return h.plugin->dispatcher(opcode, character, virtualKey, nullptr, modifiers);
}

TEST(HostKeys, DeleteFromTheHostRemovesTheCurvesSelectedPoint) {
    CEditorHarness h;
    h.openPanel();
    CPostFilterCurve& curve = h.engine().modules.postFilterCurve;
    // A double click adds a point, selects it and gives the curve the focus.
    h.click(kCurveX + 100, kCurveY + 30);
    h.click(kCurveX + 100, kCurveY + 30);
    h.run(100);
    ASSERT_EQ(curve.pointCount(), 3);
    EXPECT_EQ(key(h, vst2::effEditKeyUp, 0, kHostDelete), 0) << "no view takes releases";
    EXPECT_EQ(curve.pointCount(), 3);
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0, kHostDelete), 1);
    EXPECT_EQ(curve.pointCount(), 2);
    // Keys nobody uses, and values no key has, are answered 0.
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 'q', 0), 0);
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0, 57), 0);
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0, -5), 0);
    // Converting a NaN to an integer is undefined in C++, and 1e30 fits no integer type either.
    // The first comes with a key nobody uses and is answered 0; the second must not keep Delete
    // from being used.
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0x7fffffff, 0x7fffffff, std::numeric_limits<float>::quiet_NaN()),
              0);
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0, kHostDelete, 1e30f), 1);
    h.close();
    EXPECT_EQ(key(h, vst2::effEditKeyDown, 0, kHostDelete), 0) << "a closed editor uses no key";
}

TEST(HostKeys, HostCodesMapToTheWindowTreesKeys) {
    struct Case {
        int character, virtualKey, expected;
    };
    const Case cases[] = {
        {0, kHostDelete, vx::gui::kKeyDelete},
        {0, kHostLeft, vx::gui::kKeyLeft},
        {0, kHostUp, vx::gui::kKeyUp},
        {0, kHostRight, vx::gui::kKeyRight},
        {0, kHostDown, vx::gui::kKeyDown},
        {0, kHostHome, vx::gui::kKeyHome},
        {0, kHostEnd, vx::gui::kKeyEnd},
        {0, kHostPageUp, vx::gui::kKeyPageUp},
        {0, kHostPageDown, vx::gui::kKeyPageDown},
        {0, kHostBack, vx::gui::kKeyBackspace},
        {0, kHostReturn, vx::gui::kKeyReturn},
        {0, kHostEnter, vx::gui::kKeyReturn},
        {' ', kHostSpace, vx::gui::kKeySpace},
        {'a', 0, 'a'},
        {'Z', 0, 'Z'},
        {0x7f, 0, 0},
        {0x1b, 0, 0},
        {0, 40, 0}, // F1: no key of the tree
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewKey(c.character, c.virtualKey), c.expected) << c.character << " " << c.virtualKey;
    // Shift and Control each keep a bit of their own, while Alternate and Command yield none, so a
    // view sees such a key as unmodified.
    EXPECT_EQ(viewModifiers(kHostShift | kHostControl), vx::gui::kShift | vx::gui::kControl);
    EXPECT_EQ(viewModifiers(kHostAlternate | kHostCommand), 0u);
}

} // namespace
