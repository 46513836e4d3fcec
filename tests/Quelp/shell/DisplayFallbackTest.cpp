// The Qt platform settled before the application object: offscreen without a display, X11
// through Xwayland under Wayland.
#include "Quelp/shell/DisplayFallback.h"
#include "Quelp/platform/display/FakeDisplayProbe.h"
#include "WimbleCore/base/Log.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The environment and the log sink are shared by the whole process, so both are put back after
// each test to keep one test's platform choice from reaching the next.
class DisplayFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("QT_QPA_PLATFORM");
        savedWayland_ = qgetenv("WAYLAND_DISPLAY");
        savedType_ = qgetenv("XDG_SESSION_TYPE");
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Log::setSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override {
        qputenv("QT_QPA_PLATFORM", saved_);
        qputenv("WAYLAND_DISPLAY", savedWayland_);
        qputenv("XDG_SESSION_TYPE", savedType_);
        Log::setSink({});
    }
    QStringList logged;

private:
    QByteArray saved_;
    QByteArray savedWayland_;
    QByteArray savedType_;
};

TEST_F(DisplayFallbackTest, NoDisplayChoosesOffscreenAndSaysSo) {
    qunsetenv("QT_QPA_PLATFORM");
    // True is returned for the offscreen fallback only; the switch to xcb further down changes the
    // variable too, yet returns false.
    EXPECT_TRUE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(false)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    EXPECT_EQ(logged, QStringList{QString::fromLatin1(DisplayFallback::logLine)});
}

TEST_F(DisplayFallbackTest, ADisplayOrAChosenPlatformIsKept) {
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(true)));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A platform already chosen wins even when the probe finds no display: xcb stays and offscreen
    // is not forced.
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(false)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(DisplayFallbackTest, WaylandWithAnXServerRunsThroughXwaylandUnlessAPlatformWasChosen) {
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qunsetenv("QT_QPA_PLATFORM");
    // The probe's second argument says whether an X server is there. With both true and no
    // platform chosen, the variable becomes xcb.
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(true, true)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

    // Same session as above, but an explicit choice of wayland is left alone.
    qputenv("QT_QPA_PLATFORM", "wayland");
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(true, true)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));

    // No X server beside the compositor: Qt picks what it has.
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(true, false)));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    // Covers all three calls: unlike the offscreen fallback, the move to xcb is not logged.
    EXPECT_TRUE(logged.isEmpty());
}

} // namespace
