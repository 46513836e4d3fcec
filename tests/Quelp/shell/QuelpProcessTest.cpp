// The built quelp program from the outside: help, version and mistaken command lines, the Safari
// switch, the Claude Code switches, one instance per user with reopen, the no-display fallback
// and the time written on termination.
#include "Quelp/shell/DisplayFallback.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Without a display, whatever the machine running the tests has.
const QStringList headless{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};

QStringList filesUnder(const QString &folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class QuelpProcess : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    }
    // lastRunningAt as the next start reads it from the settings file.
    static QVariant lastRunningAt() {
        const QString file = TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini");
        const QString copy = TestEnv::home() + QStringLiteral("/settings-copy.ini");
        QFile::remove(copy);
        QFile::copy(file, copy);
        return QSettings(copy, QSettings::IniFormat).value(QStringLiteral("lastRunningAt"));
    }
};

TEST_F(QuelpProcess, HelpAndVersionPrintAndStartNothing) {
    const QStringList variants[] = {{"--help"},
                                    {"-h"},
                                    {"--connect-claude-code", "--help"},
                                    {"--safari-addon-state", "--help"}};
    for (const QStringList &arguments : variants) {
        const TestEnv::ProcessResult result =
            TestEnv::run(TestEnv::quelpBinary(), arguments, {}, 30000, headless);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.startsWith("Usage: quelp [SWITCH]...\n"))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("--connect-claude-code"));
        EXPECT_EQ(result.err, QByteArray());
        EXPECT_EQ(filesUnder(TestEnv::home()), QStringList());
    }
    const TestEnv::ProcessResult version =
        TestEnv::run(TestEnv::quelpBinary(), {"--version"}, {}, 30000, headless);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("Quelp " QUELP_VERSION "\n"));
    EXPECT_EQ(version.err, QByteArray());
    EXPECT_EQ(filesUnder(TestEnv::home()), QStringList());
}

TEST_F(QuelpProcess, AMistakenCommandLineSaysWhatIsWrongAndExitsWithTwo) {
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"--bogus"}, "quelp: unknown switch \"--bogus\"\n"},
        {{"--connect-claude-code", "--conect"}, "quelp: unknown switch \"--conect\"\n"},
        {{"--safari-addon-state", "now"}, "quelp: unexpected argument \"now\"\n"},
    };
    const TestEnv::ProcessResult help =
        TestEnv::run(TestEnv::quelpBinary(), {"--help"}, {}, 30000, headless);
    for (const auto &[arguments, complaint] : cases) {
        const TestEnv::ProcessResult result =
            TestEnv::run(TestEnv::quelpBinary(), arguments, {}, 30000, headless);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, QByteArray());
        // What is wrong, a blank line, and the usage.
        EXPECT_EQ(result.err, complaint + "\n" + help.out);
        // Nothing started: no settings, no hooks, no files in the home folder.
        EXPECT_EQ(filesUnder(TestEnv::home()), QStringList());
    }
}

TEST_F(QuelpProcess, QtsOwnOptionsAreNoMistake) {
    RunningQuelp quelp({"-platform", "offscreen", "--self-test"}, headless);
    EXPECT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    EXPECT_EQ(quelp.end(SIGTERM), 0);
}

// A closed terminal sends SIGHUP: the same orderly end as SIGTERM, and the settings file it
// leaves is the user's only.
TEST_F(QuelpProcess, HangUpEndsInOrder) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        TestEnv::resetHome();
        RunningQuelp quelp({"-platform", "offscreen", "--self-test"}, headless);
        ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
            << quelp.log().join('\n').toStdString();
        EXPECT_EQ(quelp.end(signalNumber), 0) << quelp.log().join('\n').toStdString();
        const QString settings = TestEnv::home() + "/.config/Quelp/Quelp.ini";
        const QFileDevice::Permissions others(0x0077); // group and other
        EXPECT_EQ((QFileInfo(settings).permissions() & others).toInt(), 0);
        EXPECT_EQ((QFileInfo(QFileInfo(settings).absolutePath()).permissions() & others).toInt(),
                  0);
    }
}

// Without its session bus no alert can reach the user: one line, and a status that says so.
TEST_F(QuelpProcess, ALostSessionBusEndsItWithOneLineAndAFailure) {
    // A bus of the case's own that activates nothing.
    QTemporaryDir busFolder;
    QDir().mkpath(busFolder.filePath("services"));
    QByteArray config = readBytes(TestEnv::sourceDir() + "/tests/support/session-bus.conf");
    config.replace("@SERVICEDIR@", busFolder.filePath("services").toUtf8());
    config.replace("@RUNTIMEDIR@", busFolder.path().toUtf8());
    const QString configPath = busFolder.filePath("bus.conf");
    QFile file(configPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(config);
    file.close();
    QProcess bus;
    bus.start("dbus-daemon", {"--config-file=" + configPath, "--print-address=1", "--nofork"});
    ASSERT_TRUE(TestEnv::waitFor([&] { return bus.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(bus.readLine().trimmed());

    RunningQuelp quelp({"-platform", "offscreen", "--self-test"},
                       headless + QStringList{"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    bus.terminate();
    bus.waitForFinished(5000);
    EXPECT_EQ(quelp.end(0), 1) << quelp.log().join('\n').toStdString();
    EXPECT_EQ(quelp.log().filter("lost the connection to the session bus").size(), 1)
        << quelp.log().join('\n').toStdString();
}

TEST_F(QuelpProcess, SafariSwitchAnswersMissingAndStartsNothing) {
    const QStringList variants[] = {
        {"--safari-addon-state"},
        {"--connect-claude-code", "--safari-addon-state"},
        {"--self-test", "--safari-addon-state", "--disconnect-claude-code"},
    };
    for (const QStringList &arguments : variants) {
        const TestEnv::ProcessResult result =
            TestEnv::run(TestEnv::quelpBinary(), arguments, {}, 30000, headless);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, QByteArray("missing\n")) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.err, QByteArray()); // not even the no-display line: no application object
        EXPECT_EQ(filesUnder(TestEnv::home()), QStringList());
    }
}

TEST_F(QuelpProcess, SwitchesRunInTheirOwnProcessWhileQuelpRuns) {
    RunningQuelp first({}, headless);
    ASSERT_TRUE(first.waitForLine(QStringLiteral("Quelp: started")))
        << first.log().join('\n').toStdString();

    const TestEnv::ProcessResult safari =
        TestEnv::run(TestEnv::quelpBinary(), {"--safari-addon-state"}, {}, 30000, headless);
    EXPECT_EQ(safari.out, QByteArray("missing\n"));
    EXPECT_EQ(safari.exitCode, 3);

    for (const char *which : {"--connect-claude-code", "--disconnect-claude-code"}) {
        const TestEnv::ProcessResult claude =
            TestEnv::run(TestEnv::quelpBinary(), {QString::fromLatin1(which)}, {}, 30000, headless);
        ASSERT_TRUE(claude.finished);
        EXPECT_EQ(claude.exitCode, 0);
        const QString line = QString::fromUtf8(claude.out);
        EXPECT_TRUE(line.endsWith(QStringLiteral(" (connected)\n")) ||
                    line.endsWith(QStringLiteral(" (not connected)\n")))
            << line.toStdString();
        EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
    }
    // Asking for help or the version, or mistyping a switch, is no second start either.
    const std::pair<const char *, int> answered[] = {
        {"--help", 0}, {"--version", 0}, {"--bogus", 2}};
    for (const auto &[which, status] : answered) {
        const TestEnv::ProcessResult result =
            TestEnv::run(TestEnv::quelpBinary(), {QString::fromLatin1(which)}, {}, 30000, headless);
        EXPECT_EQ(result.exitCode, status) << which;
        EXPECT_FALSE(result.err.contains("already running")) << which;
    }
    // A reopen would reach the first one's log within moments.
    EXPECT_FALSE(first.waitForLine(QStringLiteral("Quelp: reopened"), 1000));
    EXPECT_TRUE(first.running());
}

TEST_F(QuelpProcess, WithoutADisplayItRunsHeadlessUntilEndedAndRecordsTheTime) {
    RunningQuelp quelp({}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    EXPECT_EQ(quelp.log().first(), QString::fromLatin1(DisplayFallback::logLine));
    EXPECT_TRUE(quelp.running());
    // The running watch marks the time once the tray icon is up; ending the program marks it
    // again, later.
    ASSERT_TRUE(TestEnv::waitFor([] { return lastRunningAt().isValid(); }));
    const QVariant atStart = lastRunningAt();
    ASSERT_EQ(atStart.metaType().id(), QMetaType::QDateTime);
    QThread::msleep(20);

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    EXPECT_EQ(quelp.end(SIGTERM), 0);
    const QVariant written = lastRunningAt();
    ASSERT_EQ(written.metaType().id(), QMetaType::QDateTime) << written.toString().toStdString();
    EXPECT_GT(written.toDateTime(), atStart.toDateTime());
    EXPECT_GE(written.toDateTime(), before);
    EXPECT_LE(written.toDateTime(), QDateTime::currentDateTimeUtc().addSecs(1));

    RunningQuelp again({}, headless);
    ASSERT_TRUE(again.waitForLine(QStringLiteral("Quelp: started")));
    EXPECT_EQ(again.end(SIGINT), 0);
    EXPECT_GE(lastRunningAt().toDateTime(), written.toDateTime());
}

// The mascot pictures that notifications showed live in the runtime folder while Quelp runs and
// go when it is ended, by a signal as by Quit: a run leaves none behind.
TEST_F(QuelpProcess, EndingItTakesTheNotificationPicturesAway) {
    const QString pictures =
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quelp-pictures");
    for (int signalNumber : {SIGTERM, SIGINT}) {
        RunningQuelp quelp({}, headless);
        ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")));
        ASSERT_TRUE(QDir().mkpath(pictures));
        QFile shown(pictures + QStringLiteral("/success.png"));
        ASSERT_TRUE(shown.open(QIODevice::WriteOnly));
        shown.write("a picture a notification showed");
        shown.close();
        EXPECT_EQ(quelp.end(signalNumber), 0);
        EXPECT_FALSE(QDir(pictures).exists()) << signalNumber;
    }
}

// Paste Guard takes a bounded number of the user's words; the ones it leaves out are not lost
// in silence: the log says how many, and why, when the program loads them.
TEST_F(QuelpProcess, PasteGuardWordsBeyondTheBoundAreNamedInTheLog) {
    QStringList words{QString(101, u'q')};
    for (int i = 1; i <= 102; ++i)
        words << QStringLiteral("codename%1").arg(i);
    QDir().mkpath(TestEnv::home() + QStringLiteral("/.config/Quelp"));
    QFile ini(TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\ncustomWords=" + words.join(QStringLiteral(", ")).toUtf8() + "\n");
    ini.close();

    RunningQuelp quelp({}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    const QStringList lines = quelp.log().filter(QStringLiteral("Paste Guard"));
    EXPECT_EQ(
        lines.join(u'\n'),
        QStringLiteral("Quelp: Paste Guard takes up to 100 words of up to 100 characters each; 3 "
                       "of yours were not taken (1 too long, 2 beyond the first 100)"));
    // The words themselves are private: none is written to the log.
    EXPECT_FALSE(quelp.err().contains("codename"));
    EXPECT_EQ(quelp.end(SIGTERM), 0);
}

TEST_F(QuelpProcess, ASelfTestRecordsNothing) {
    RunningQuelp quelp({"--self-test-startup"}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")));
    EXPECT_EQ(quelp.end(SIGTERM), 0);
    EXPECT_FALSE(lastRunningAt().isValid());
}

TEST_F(QuelpProcess, ASecondStartReopensTheFirstAndEnds) {
    RunningQuelp first({}, headless);
    ASSERT_TRUE(first.waitForLine(QStringLiteral("Quelp: started")));

    const TestEnv::ProcessResult second =
        TestEnv::run(TestEnv::quelpBinary(), {}, {}, 30000, headless);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_FALSE(second.err.contains("Quelp: started"));
    EXPECT_TRUE(second.err.endsWith("Quelp is already running.\n")) << second.err.toStdString();
    EXPECT_EQ(second.out, QByteArray());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("Quelp: reopened")));
    EXPECT_EQ(first.log().count(QStringLiteral("Quelp: reopened")), 1);
    EXPECT_TRUE(first.running());

    // Once the first has ended, a new start is the running one again.
    EXPECT_EQ(first.end(SIGTERM), 0);
    RunningQuelp next({}, headless);
    EXPECT_TRUE(next.waitForLine(QStringLiteral("Quelp: started")));
}

// A Quelp killed outright leaves its lock file behind; the lock itself went with the process,
// so the next start is the running one at once, and requests reach it.
TEST_F(QuelpProcess, AKilledQuelpNeverBlocksTheNextStart) {
    RunningQuelp killed({}, headless);
    ASSERT_TRUE(killed.waitForLine(QStringLiteral("Quelp: started")));
    killed.kill();

    RunningQuelp next({}, headless);
    ASSERT_TRUE(next.waitForLine(QStringLiteral("Quelp: started"))) << next.err().toStdString();
    EXPECT_FALSE(next.err().contains("already running"));
    const TestEnv::ProcessResult asked =
        TestEnv::run(TestEnv::quelpBinary(), {QStringLiteral("--settings")}, {}, 30000, headless);
    ASSERT_TRUE(asked.finished);
    EXPECT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    EXPECT_TRUE(
        next.waitForLine(QStringLiteral("Quelp: settings asked for from the command line")));
    EXPECT_EQ(next.end(SIGTERM), 0);
}

// A desktop's own shortcut runs `quelp --quick-paste`: it hands the request to the running
// Quelp over the single-instance socket and ends at once, and without one it says so.
TEST_F(QuelpProcess, RequestSwitchesReachTheRunningQuelpOrSayItIsNotRunning) {
    for (const char *which : {"--quick-paste", "--settings"}) {
        const TestEnv::ProcessResult alone =
            TestEnv::run(TestEnv::quelpBinary(), {QString::fromLatin1(which)}, {}, 30000, headless);
        ASSERT_TRUE(alone.finished) << which;
        EXPECT_EQ(alone.exitCode, 1) << which;
        EXPECT_EQ(alone.err, QByteArray("Quelp isn't running.\n")) << which;
        EXPECT_EQ(alone.out, QByteArray()) << which;
    }
    // Asking did not leave a lock behind: the next start is the running one.
    RunningQuelp first({}, headless);
    ASSERT_TRUE(first.waitForLine(QStringLiteral("Quelp: started")));
    const struct {
        const char *which;
        const char *line;
    } requests[] = {
        {"--quick-paste", "Quelp: quick paste asked for from the command line"},
        {"--settings", "Quelp: settings asked for from the command line"},
    };
    for (const auto &request : requests) {
        const TestEnv::ProcessResult asked = TestEnv::run(
            TestEnv::quelpBinary(), {QString::fromLatin1(request.which)}, {}, 30000, headless);
        ASSERT_TRUE(asked.finished) << request.which;
        EXPECT_EQ(asked.exitCode, 0) << request.which;
        EXPECT_EQ(asked.err, QByteArray()) << request.which;
        EXPECT_TRUE(first.waitForLine(QString::fromLatin1(request.line))) << request.which;
    }
    // A request is no reopen.
    EXPECT_EQ(first.log().count(QStringLiteral("Quelp: reopened")), 0);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(first.end(SIGTERM), 0);
}

} // namespace
