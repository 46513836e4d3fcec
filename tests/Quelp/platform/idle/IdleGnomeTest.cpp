// Idle time on GNOME on Wayland, in a real GNOME Shell session with Xwayland: the X server there
// has no screen-saver extension, so the time comes from the shell's own idle monitor, and input
// given through the compositor resets it.
#include "Quelp/platform/idle/IdleSources.h"
#include "Quelp/platform/idle/MutterIdleTime.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/idle/wayland/WaylandIdleTime.h"
#include "tests/support/MutterInput.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(GnomeIdle, XwaylandHasNoScreenSaverSoTheShellAnswers) {
    XScreenSaverIdleTime screenSaver;
    EXPECT_FALSE(screenSaver.available()) << "Xwayland was expected to lack MIT-SCREEN-SAVER";
    EXPECT_EQ(screenSaver.secondsSinceInput(), std::nullopt);
    // mutter 43 offers no idle protocol to Wayland clients either.
    EXPECT_FALSE(WaylandIdleTime().available());

    std::vector<std::unique_ptr<IdleTime>> sources;
    sources.push_back(std::make_unique<XScreenSaverIdleTime>());
    sources.push_back(std::make_unique<MutterIdleTime>());
    const IdleSources idle(std::move(sources));
    // On a busy machine the shell may miss the half-second wait now and then: that reads as
    // unknown, and the next question is answered.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return idle.secondsSinceInput() && idle.source() == QStringLiteral("mutter"); },
        10000));
}

TEST(GnomeIdle, GrowsWithoutInputAndInputThroughTheCompositorResetsIt) {
    MutterIdleTime idle;
    // Nobody touches this session: the time grows past a second and a half.
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(0) >= 1.5; }, 20000))
        << "idle time did not grow";
    const double before = *idle.secondsSinceInput();

    MutterInput input;
    ASSERT_TRUE(input.ready()) << "no remote-desktop session from mutter";
    ASSERT_TRUE(input.movePointer(12, 7));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(before) < 1.0; }, 10000))
        << "pointer motion did not reset the idle time";

    ASSERT_TRUE(
        TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(0) >= 1.2; }, 20000));
    ASSERT_TRUE(input.tapKey(0xffe1));
    EXPECT_TRUE(TestEnv::waitFor([&] { return idle.secondsSinceInput().value_or(9) < 1.0; }, 10000))
        << "a key press did not reset the idle time";
}

TEST(GnomeIdle, NoShellOnTheBusIsUnknownNotZero) {
    // A bus where the shell's name is not owned: a private connection to a name nobody holds
    // gives an error, which reads as unknown.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                         QStringLiteral("quelp-no-bus"));
    MutterIdleTime idle(none);
    EXPECT_EQ(idle.secondsSinceInput(), std::nullopt);
    EXPECT_EQ(idle.source(), QStringLiteral("unknown"));
}

} // namespace
