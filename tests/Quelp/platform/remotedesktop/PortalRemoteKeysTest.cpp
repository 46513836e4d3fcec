// The paste key for native Wayland windows through the desktop portal's remote control,
// against the stand-in portal on the case's own bus: the session asked for once, the keyboard
// only, Ctrl around V, and nothing sent after the user said no.
#include "Quelp/platform/remotedesktop/PortalRemoteKeys.h"
#include "tests/support/StandInPortal.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

std::optional<bool> started(PortalRemoteKeys &keys) {
    std::optional<bool> answer;
    keys.start([&answer](bool ready) { answer = ready; });
    TestEnv::waitFor([&] { return answer.has_value(); }, 10000);
    return answer;
}

TEST(PortalRemoteKeys, OneSessionForTheKeyboardThenCtrlAroundTheKey) {
    TestEnv::resetHome();
    StandInPortal portal;
    ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));
    PortalRemoteKeys keys;
    EXPECT_TRUE(keys.offered());
    EXPECT_EQ(keys.state(), NativeKeys::State::idle);
    EXPECT_EQ(started(keys), true);
    EXPECT_EQ(keys.state(), NativeKeys::State::ready);
    EXPECT_EQ(portal.lines.filter(QStringLiteral("types 1")).size(), 1)
        << portal.lines.join(u'\n').toStdString();

    keys.tapWithControl(47);
    ASSERT_TRUE(portal.waitFor(QStringLiteral("key 29 0")));
    EXPECT_EQ(portal.lines.filter(QStringLiteral("key ")),
              (QStringList{"key 29 1", "key 47 1", "key 47 0", "key 29 0"}));
    // A second start uses the session it has: no second question.
    EXPECT_EQ(started(keys), true);
    EXPECT_EQ(portal.lines.filter(QStringLiteral("call Start")).size(), 1);
}

TEST(PortalRemoteKeys, ADeclinedSessionSendsNothing) {
    TestEnv::resetHome();
    StandInPortal portal;
    ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));
    portal.steer("Decline", true);
    PortalRemoteKeys keys;
    EXPECT_EQ(started(keys), false);
    EXPECT_EQ(keys.state(), NativeKeys::State::refused);
    keys.tapWithControl(47);
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_TRUE(portal.lines.filter(QStringLiteral("key ")).isEmpty());
}

TEST(PortalRemoteKeys, NoPortalOnTheBusOffersNothing) {
    TestEnv::resetHome();
    PortalRemoteKeys keys;
    EXPECT_FALSE(keys.offered());
    EXPECT_EQ(started(keys), false);
}

} // namespace
