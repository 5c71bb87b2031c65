// The wiring roles: notification, link sets, value holders, stored-item defaults.
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/stored_item.h"
#include "controls/roles/value_holder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Remembers the last value each input received.
class CRecorder : public CListener {
public:
    // Returns double the value, so a test can tell the target's result from the argument passed
    // through: 0.25 in gives 0.5 back.
    float input(int n, float v) override {
        ++calls[std::size_t(n)];
        last[std::size_t(n)] = v;
        return v * 2.0f;
    }
    // Inputs run from 1 to 20; slots 0 and 21 exist so that a wrongly forwarded call at either
    // edge is recorded.
    std::array<int, 22> calls{};
    std::array<float, 22> last{};
};

TEST(Notify, InputsOutsideOneToTwentyLeaveTheTargetUntouched) {
    CRecorder r;
    EXPECT_EQ(notify(&r, 0, 1.0f), 0.0f);
    EXPECT_EQ(notify(&r, 21, 1.0f), 0.0f);
    EXPECT_EQ(notify(&r, -5, 1.0f), 0.0f);
    for (int c : r.calls) EXPECT_EQ(c, 0);
    // A null target is accepted too and gives the same 0 as an input out of range.
    EXPECT_EQ(notify(nullptr, 3, 1.0f), 0.0f);
}

TEST(Notify, CallsTheNamedInputAndReturnsItsResult) {
    CRecorder r;
    EXPECT_EQ(notify(&r, 1, 0.25f), 0.5f);
    EXPECT_EQ(notify(&r, 20, 0.75f), 1.5f);
    EXPECT_EQ(r.calls[1], 1);
    EXPECT_EQ(r.calls[20], 1);
    EXPECT_EQ(r.last[20], 0.75f);
}

TEST(LinkSet, ConnectAllSendsLinkKToInputK) {
    CRecorder r;
    CLinkSet links;
    links.connectAll(&r);
    links.send(7, 0.3f);
    EXPECT_EQ(r.calls[7], 1);
    EXPECT_EQ(r.last[7], 0.3f);
    // Inputs 1 and 8 stand for a fixed target input and an off-by-one.
    EXPECT_EQ(r.calls[1] + r.calls[8], 0);
}

TEST(LinkSet, ConnectNamesTheTargetInput) {
    CRecorder a, b;
    CLinkSet links;
    // The arguments are link, input, target: sending on link 3 reaches input 9 of a.
    links.connect(3, 9, &a);
    links.connect(4, 1, &b);
    links.send(3, 0.5f);
    links.send(4, 0.25f);
    EXPECT_EQ(a.calls[9], 1);
    EXPECT_EQ(a.last[9], 0.5f);
    EXPECT_EQ(b.last[1], 0.25f);
}

TEST(LinkSet, UnconnectedAndOutOfRangeLinksSendNothing) {
    CRecorder r;
    CLinkSet links;
    links.send(5, 1.0f);
    // Connecting link 0 or 21 is ignored without an error, so the sends below find no target.
    links.connect(0, 1, &r);
    links.connect(21, 1, &r);
    links.send(0, 1.0f);
    links.send(21, 1.0f);
    for (int c : r.calls) EXPECT_EQ(c, 0);
    // Asking for a link out of range still yields a readable link, one with a null target.
    EXPECT_EQ(links.link(0).target, nullptr);
    EXPECT_EQ(links.link(21).target, nullptr);
    EXPECT_EQ(links.link(5).target, nullptr);
}

TEST(Roles, DefaultsAreThoseOfAFreshItem) {
    CStoredItem item;
    EXPECT_EQ(item.morphSteps, 20);
    EXPECT_EQ(item.version, 1.0f);
    EXPECT_TRUE(item.morphEnabled);
    EXPECT_EQ(item.next, nullptr);
    EXPECT_EQ(item.recordSize(), 0);
    CListener l;
    // -1 lies outside the MIDI controller numbers 0 to 127, so it cannot be mistaken for a learned
    // one.
    EXPECT_EQ(l.learnedController.load(), -1);
    CValueHolder h;
    EXPECT_EQ(h.get(), 0.0f);
    h.set(0.4f);
    EXPECT_EQ(h.get(), 0.4f);
    // shared() exposes the atomic that set() writes to.
    EXPECT_EQ(h.shared().load(), 0.4f);
}

} // namespace
