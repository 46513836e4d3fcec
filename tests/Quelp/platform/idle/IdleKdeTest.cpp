// Idle time on KDE Plasma on Wayland, in a real KWin session with Xwayland: the X server there
// has no screen-saver extension, so the time comes from KWin's idle protocol over a Wayland
// connection of Quelp's own, and input given through the compositor resets it.
#include "Quelp/platform/idle/IdleSources.h"
#include "Quelp/platform/idle/MutterIdleTime.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/idle/wayland/WaylandIdleTime.h"
#include "tests/support/KWinInput.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned leftShift = 42; // Linux input code

TEST(KdeIdle, XwaylandHasNoScreenSaverSoKWinsIdleProtocolAnswers) {
    XScreenSaverIdleTime screenSaver;
    EXPECT_FALSE(screenSaver.available()) << "Xwayland was expected to lack MIT-SCREEN-SAVER";

    // The order the program asks in: the X server, GNOME Shell, the compositor's protocol.
    std::vector<std::unique_ptr<IdleTime>> sources;
    sources.push_back(std::make_unique<XScreenSaverIdleTime>());
    sources.push_back(std::make_unique<MutterIdleTime>());
    sources.push_back(std::make_unique<WaylandIdleTime>());
    const IdleSources idle(std::move(sources));
    EXPECT_TRUE(idle.secondsSinceInput().has_value());
    EXPECT_EQ(idle.source(), QStringLiteral("wayland"));
}

TEST(KdeIdle, GrowsWithoutInputAndInputThroughTheCompositorResetsIt) {
    WaylandIdleTime idle;
    ASSERT_TRUE(idle.available()) << "KWin offers no ext-idle-notify-v1";
    // Nobody touches this session: the time grows past a second and a half.
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(0) >= 1.5; }, 20000))
        << "idle time did not grow";

    KWinInput input;
    ASSERT_TRUE(input.ready()) << "KWin took no fake input";
    ASSERT_TRUE(input.movePointer(12, 7));
    ASSERT_TRUE(TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(9) < 1.0; }, 10000))
        << "pointer motion did not reset the idle time";

    ASSERT_TRUE(
        TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(0) >= 1.2; }, 20000));
    ASSERT_TRUE(input.tapKey(leftShift));
    EXPECT_TRUE(TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(9) < 1.0; }, 10000))
        << "a key press did not reset the idle time";
}

} // namespace
