// The sound module is loaded where the program looks for it, on first use from any thread, and
// a missing or foreign one leaves the sounds off with one line in the log that says why.
#include "Quelp/platform/sound/LoadedSoundOutput.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>

namespace {

// No sound server answers: the levels are read without one, quickly.
class SoundModule : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("PULSE_SERVER", QByteArray("unix:") + TestEnv::home().toUtf8() + "/no-server");
        Log::setSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override {
        Log::setSink({});
        qunsetenv("PULSE_SERVER");
    }
    QStringList lines;
};

TEST_F(SoundModule, TheProgramsModuleLoadsFromAWorkerThreadAndAnswers) {
    LoadedSoundOutput sound(LoadedSoundOutput::besideProgram(TestEnv::quelpBinary()));
    // The alert centre's first question about the output comes from the thread pool.
    OutputLevels levels;
    std::thread([&] { levels = sound.levels(); }).join();
    ASSERT_NE(sound.output(), nullptr) << sound.loadError().toStdString();
    EXPECT_TRUE(sound.loadError().isEmpty());
    EXPECT_FALSE(levels.deviceFound);
    // Then the main thread asks it about the devices, as the alert centre does.
    (void)sound.hasOutput();
    sound.stop();
    EXPECT_TRUE(lines.filter(QStringLiteral("sounds are off")).isEmpty());
}

TEST_F(SoundModule, WithoutItNothingPlaysAndTheLogSaysWhyOnce) {
    QTemporaryDir empty;
    const QString missing = empty.filePath(QStringLiteral("quelp-sound.so"));
    struct Case {
        const char *name;
        QString path;
        const char *error; // a part of the reason given
    };
    const Case cases[] = {
        {"missing", missing, "quelp-sound.so"},
        {"another library", QStringLiteral("libz.so.1"), "another build of Quelp"},
    };
    for (const Case &c : cases) {
        lines.clear();
        LoadedSoundOutput sound(c.path);
        sound.stop(); // nothing to stop, and nothing loaded for it
        EXPECT_TRUE(lines.isEmpty()) << c.name;
        EXPECT_FALSE(sound.play(QUrl(QStringLiteral("qrc:/sounds/none.wav")))) << c.name;
        EXPECT_FALSE(sound.playEvent(QStringLiteral("message-new-instant"))) << c.name;
        EXPECT_FALSE(sound.hasOutput()) << c.name;
        EXPECT_FALSE(sound.levels().deviceFound) << c.name;
        EXPECT_EQ(sound.output(), nullptr) << c.name;
        EXPECT_TRUE(sound.loadError().contains(QLatin1String(c.error)))
            << c.name << ": " << sound.loadError().toStdString();
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quelp: sounds are off: "))) << c.name;
    }
}

} // namespace
