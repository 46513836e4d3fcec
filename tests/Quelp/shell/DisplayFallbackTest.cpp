// The choice of the offscreen platform when there is no display.
#include "Quelp/shell/DisplayFallback.h"
#include "Quelp/platform/display/FakeDisplayProbe.h"
#include "WimbleCore/base/Log.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class DisplayFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("QT_QPA_PLATFORM");
        Log::setSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override {
        qputenv("QT_QPA_PLATFORM", saved_);
        Log::setSink({});
    }
    QStringList logged;

private:
    QByteArray saved_;
};

TEST_F(DisplayFallbackTest, NoDisplayChoosesOffscreenAndSaysSo) {
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_TRUE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(false)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    EXPECT_EQ(logged, QStringList{QString::fromLatin1(DisplayFallback::logLine)});
}

TEST_F(DisplayFallbackTest, ADisplayOrAChosenPlatformIsKept) {
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(true)));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    qputenv("QT_QPA_PLATFORM", "xcb");
    EXPECT_FALSE(DisplayFallback::applyIfNeeded(FakeDisplayProbe(false)));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    EXPECT_TRUE(logged.isEmpty());
}

} // namespace
