// The alert sound on a real sound server: a PulseAudio server of the test's own with one null
// sink, the real sound output, and Debian's freedesktop sound theme as installed (its event
// sounds are Ogg files). A plain-voice alert on dunst must really start the theme's sound.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/sound/LoadedSoundOutput.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool noServices() {
    return qEnvironmentVariable("QUELP_DESKTOP_NO_SERVICES") == u"1";
}

// A PulseAudio server whose only sink plays into nothing, and a watch on the streams that
// start on it.
class SoundServer {
public:
    ~SoundServer() {
        for (QProcess *process : {&m_watch, &m_daemon}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    bool start() {
        const QString folder = TestEnv::home() + QStringLiteral("/pulse");
        QDir().mkpath(folder);
        m_server = QStringLiteral("unix:") + folder + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder);
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + folder +
                            QStringLiteral("/native"),
                        QStringLiteral("--load=module-null-sink sink_name=quiet")});
        if (!m_daemon.waitForStarted(10000))
            return false;
        if (!TestEnv::waitFor([this] { return pactl({QStringLiteral("info")}).exitCode == 0; },
                              10000))
            return false;
        // Every client of this process plays here.
        qputenv("PULSE_SERVER", m_server.toUtf8());
        m_watch.start(QStringLiteral("pactl"),
                      {QStringLiteral("-s"), m_server, QStringLiteral("subscribe")});
        return m_watch.waitForStarted(10000);
    }

    TestEnv::ProcessResult pactl(const QStringList &args) const {
        return TestEnv::run(QStringLiteral("pactl"),
                            QStringList{QStringLiteral("-s"), m_server} + args);
    }

    // Whether a stream has started playing on the server since the watch began.
    bool streamStarted() {
        m_seen += m_watch.readAllStandardOutput();
        return m_seen.contains("Event 'new' on sink-input");
    }

private:
    QProcess m_daemon;
    QProcess m_watch;
    QString m_server;
    QByteArray m_seen;
};

} // namespace

TEST(AlertSound, APlainVoiceAlertPlaysTheThemesSound) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    SoundServer server;
    ASSERT_TRUE(server.start()) << "the PulseAudio server did not start";

    QSettings settings(TestEnv::home() + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    prefs.setPlayful(false); // the plain voice: the desktop's standard sound
    FreedesktopNotifier notifier;
    LoadedSoundOutput sound(LoadedSoundOutput::besideProgram(TestEnv::quelpBinary()));
    FakeIdleTime idle{0};
    FakeFrontApp front;
    MoodCenter moods;
    AlertCenter::Services services;
    services.notifier = &notifier;
    services.sound = &sound;
    services.idle = &idle;
    services.frontApp = &front;
    services.moods = &moods;
    services.prefs = &prefs;
    AlertCenter center(std::move(services));

    center.postDesktop(QStringLiteral("All done! ChatGPT finished your answer."),
                       QStringLiteral("Chat: Trip plans"), AlertFocus(), AlertKind::done,
                       std::nullopt, false);
    ASSERT_TRUE(TestEnv::waitFor([&] { return center.lastDesktopDelivery() == u"delivered"; }));
    QByteArray streams;
    EXPECT_TRUE(TestEnv::waitFor(
        [&] {
            if (!server.streamStarted())
                return false;
            streams = server.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).out;
            return true;
        },
        5000))
        << "no sound started on the sound server";
    // The theme's own file, an Ogg one on Debian, is what plays.
    EXPECT_TRUE(streams.contains(
        "media.filename = \"/usr/share/sounds/freedesktop/stereo/message-new-instant.oga\""))
        << streams.toStdString();
}
