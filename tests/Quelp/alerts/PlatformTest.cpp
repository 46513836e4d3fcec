// The platform pieces that need no desktop: the application-identifier table and reading the
// sound server when there is none.
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/sound/backend/PulseLevels.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(AppIdentifiers, MapsLinuxProgramsToTheProgramsOwnIdentifiers) {
    EXPECT_EQ(AppIdentifiers::forProgram(QStringLiteral("gnome-terminal-server"), {}),
              QStringLiteral("com.apple.Terminal"));
    EXPECT_EQ(AppIdentifiers::forProgram(QStringLiteral("chrome"), {}),
              QStringLiteral("com.google.Chrome"));
    // The window class decides when the executable is unknown, in any capitals.
    EXPECT_EQ(AppIdentifiers::forProgram(QStringLiteral("launcher"),
                                         {QStringLiteral("code"), QStringLiteral("Code")}),
              QStringLiteral("com.microsoft.VSCode"));
    EXPECT_EQ(AppIdentifiers::forProgram(QStringLiteral("gimp"), {QStringLiteral("Gimp")}),
              std::nullopt);
    EXPECT_EQ(AppIdentifiers::forProgram(QString(), {QString()}), std::nullopt);
    ASSERT_TRUE(AppIdentifiers::entry(QStringLiteral("com.google.Chrome")).has_value());
    EXPECT_FALSE(AppIdentifiers::entry(QStringLiteral("com.example.none")).has_value());
}

TEST(PulseLevels, NoSoundServerMeansNoDeviceAndAnswersQuickly) {
    qputenv("PULSE_SERVER", QByteArray("unix:") + TestEnv::home().toUtf8() + "/no-such-socket");
    QElapsedTimer clock;
    clock.start();
    const OutputLevels levels = PulseLevels::read(2000);
    EXPECT_FALSE(levels.deviceFound);
    EXPECT_FALSE(levels.muted.has_value());
    EXPECT_LT(clock.elapsed(), 2500);
    qunsetenv("PULSE_SERVER");
}
