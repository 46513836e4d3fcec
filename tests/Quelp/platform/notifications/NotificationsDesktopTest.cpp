// Real notifications on a private desktop: the freedesktop layer against dunst, and the whole
// road from a Claude Code Stop posted with curl to the real local server, through the alert
// centre, to a notification on dunst that is then clicked. A second run on a bus without any
// notification server (QUELP_DESKTOP_NO_SERVICES=1) checks the permission state and that the
// alert is still recorded.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/SessionServices.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool noServices() {
    return qEnvironmentVariable("QUELP_DESKTOP_NO_SERVICES") == u"1";
}

QByteArray dunstctl(const QStringList &args) {
    const auto result = TestEnv::run(QStringLiteral("dunstctl"), args);
    return result.out.trimmed();
}

int displayed() {
    return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}).toInt();
}

// The summaries and bodies of dunst's history, newest first.
QList<std::pair<QString, QString>> history() {
    const QJsonObject doc = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
    QList<std::pair<QString, QString>> entries;
    for (const QJsonValue &entry : doc.value(QStringLiteral("data")).toArray().at(0).toArray()) {
        const QJsonObject n = entry.toObject();
        entries.append({n.value(QStringLiteral("summary")).toObject().value("data").toString(),
                        n.value(QStringLiteral("body")).toObject().value("data").toString()});
    }
    return entries;
}

struct RecordingFocus : SourceFocus {
    std::optional<TerminalTarget> terminalTarget(qint32, const QString &) override { return {}; }
    void focus(const QVariantMap &focus) override { focused.append(focus); }
    QList<QVariantMap> focused;
};

// Runs curl without blocking the event loop, so the server on this thread can answer.
QByteArray postWithCurl(quint16 port, const QString &path, const QByteArray &body) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("10"),
                QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                QStringLiteral("-H"), QStringLiteral("X-Quelp: 1"), QStringLiteral("-H"),
                QStringLiteral("X-Claude-PID: 0"), QStringLiteral("-H"),
                QStringLiteral("X-Term-Program: vscode"), QStringLiteral("--data-binary"),
                QString::fromUtf8(body),
                QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    TestEnv::waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000);
    return curl.readAllStandardOutput();
}

// The same with the body read from a file: a large body does not fit on a command line.
QByteArray postFileWithCurl(quint16 port, const QString &path, const QByteArray &body) {
    const QString file = TestEnv::home() + QStringLiteral("/curl-body.json");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(body);
    out.close();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("10"),
                QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                QStringLiteral("-H"), QStringLiteral("X-Quelp: 1"), QStringLiteral("-H"),
                QStringLiteral("X-Claude-PID: 0"), QStringLiteral("--data-binary"),
                QLatin1Char('@') + file,
                QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    TestEnv::waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000);
    return curl.readAllStandardOutput();
}

bool atCharacterBoundary(const QString &text, qsizetype position) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<QSettings>(TestEnv::home() + QStringLiteral("/prefs.ini"),
                                               QSettings::IniFormat);
        prefs = std::make_unique<Prefs>(*settings);
        AlertCenter::Services services;
        services.notifier = &notifier;
        services.sound = &sound;
        services.idle = &idle;
        services.frontApp = &front;
        services.moods = &moods;
        services.prefs = prefs.get();
        center = std::make_unique<AlertCenter>(std::move(services));
        center->setSourceFocus(&focus);
        Log::setSink([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override { Log::setSink({}); }
    // The real server on `httpPort`, handing what it hears to the alert centre.
    std::unique_ptr<LocalServer> startServer(quint16 httpPort) {
        LocalServer::Services services;
        services.alerts = center.get();
        services.prefs = &programPrefs();
        auto server = std::make_unique<LocalServer>(httpPort, TestEnv::freePort(), services);
        server->start();
        return server;
    }

    FreedesktopNotifier notifier;
    FakeSoundOutput sound;
    XScreenSaverIdleTime idle;
    EwmhFrontApp front;
    MoodCenter moods;
    RecordingFocus focus;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<AlertCenter> center;
    QStringList lines;
};

} // namespace

TEST(FreedesktopNotifier, PostsClicksAndClosesOnDunst) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    FreedesktopNotifier notifier;
    std::optional<NotifierInfo> info;
    notifier.queryServer([&](const NotifierInfo &i) { info = i; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return info.has_value(); }));
    EXPECT_TRUE(info->serverPresent);
    EXPECT_EQ(info->serverName, QStringLiteral("dunst"));

    QList<std::pair<QString, QVariantMap>> clicks;
    QObject::connect(&notifier, &Notifier::clicked,
                     [&](const QString &id, const QVariantMap &userInfo, const QString &) {
                         clicks.append({id, userInfo});
                     });
    const int before = displayed();
    NotificationRequest request;
    request.identifier = QStringLiteral("AAAAAAAA-1111-2222-3333-444444444444");
    request.title = QStringLiteral("All done! ChatGPT finished your answer.");
    // A chat title with markup characters must arrive as the text it is.
    request.body = QStringLiteral("Chat: <b>bold</b> & co");
    request.userInfo = {{QStringLiteral("type"), QStringLiteral("browser")},
                        {QStringLiteral("tabId"), qint64(5)}};
    std::optional<QString> error;
    notifier.post(request, [&](const QString &e) { error = e; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return error.has_value(); }));
    EXPECT_EQ(*error, QString());
    EXPECT_NE(notifier.serverId(request.identifier), 0u);
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == before + 1; }));

    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks[0].first, request.identifier);
    EXPECT_EQ(clicks[0].second.value(QStringLiteral("tabId")).toLongLong(), 5);

    notifier.removeDelivered({request.identifier});
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == before; }));
    EXPECT_EQ(notifier.serverId(request.identifier), 0u);
    const auto entries = history();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().first, request.title);
    EXPECT_EQ(entries.first().second, request.body);
}

TEST_F(Desktop, StopPostedToTheServerBecomesANotificationThatIsClicked) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    const quint16 httpPort = TestEnv::freePort();
    const std::unique_ptr<LocalServer> server = startServer(httpPort);
    ASSERT_TRUE(TestEnv::waitFor([&] { return server->httpListening(); }));
    center->setUp();
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->notificationsAllowed().has_value(); }));
    EXPECT_EQ(center->notificationsAllowed(), true);

    const int before = displayed();
    const QByteArray stop = R"({"session_id":"e2e","cwd":"/home/me/quelp-demo"})";
    EXPECT_EQ(postWithCurl(httpPort, QStringLiteral("/claude-code/stop"), stop),
              QByteArray(R"({"ok":true})"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == before + 1; }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->lastDesktopDelivery() == u"delivered"; }));
    EXPECT_EQ(lines.filter(QStringLiteral("Quelp: alert source=claude_code kind=done")).size(), 1);
    // The frog's ribbit went with it, once the server said it is not holding notifications back.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !sound.played.isEmpty(); }));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].toString().endsWith(QStringLiteral("ribbit.wav")));
    EXPECT_EQ(moods.mood(), FrogMood::finished);

    // The same Stop again within 8 s shows nothing.
    postWithCurl(httpPort, QStringLiteral("/claude-code/stop"), stop);
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_EQ(displayed(), before + 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Quelp: alert source=claude_code kind=done")).size(), 1);

    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !focus.focused.isEmpty(); }));
    EXPECT_TRUE(AlertCenter::lastClickAt().has_value());
    EXPECT_EQ(focus.focused[0].value(QStringLiteral("type")).toString(),
              QStringLiteral("claudeCode"));
    EXPECT_EQ(focus.focused[0].value(QStringLiteral("cwd")).toString(),
              QStringLiteral("/home/me/quelp-demo"));
    EXPECT_EQ(focus.focused[0].value(QStringLiteral("termProgram")).toString(),
              QStringLiteral("vscode"));
    EXPECT_EQ(moods.mood(), FrogMood::sleepy); // seen

    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == 0; }));
    const auto entries = history();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().first, QStringLiteral("All done! Claude Code has finished."));
    EXPECT_EQ(entries.first().second, QStringLiteral("Project: quelp-demo"));
}

// A hook's message of a megabyte reaches the user as the start of it, cut between two
// characters (never inside an emoji's surrogate pair or a letter with its accents), with an
// ellipsis, in a body of a length a notification can show.
TEST_F(Desktop, AHugeHookMessageIsCutToWhatANotificationCanShow) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    const quint16 httpPort = TestEnv::freePort();
    const std::unique_ptr<LocalServer> server = startServer(httpPort);
    ASSERT_TRUE(TestEnv::waitFor([&] { return server->httpListening(); }));
    center->setUp();
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->notificationsAllowed().has_value(); }));

    // Pieces of 1, 2 (a surrogate pair) and 3 (a letter and two accents) code units, so that
    // every possible cut point falls inside one of them in some place.
    const QString piece = QStringLiteral("Allow <b>this</b> & that? \U0001F600e\u0301\u0323 ");
    QString message;
    while (message.size() < 1'000'000)
        message += piece;
    QJsonObject payload{{QStringLiteral("session_id"), QStringLiteral("huge")},
                        {QStringLiteral("cwd"), QStringLiteral("/home/me/quelp-demo")},
                        {QStringLiteral("message"), message}};
    const int before = displayed();
    EXPECT_EQ(postFileWithCurl(httpPort, QStringLiteral("/claude-code/notification"),
                               QJsonDocument(payload).toJson(QJsonDocument::Compact)),
              QByteArray(R"({"ok":true})"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == before + 1; }, 15000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->lastDesktopDelivery() == u"delivered"; }));

    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayed() == 0; }));
    const auto entries = history();
    ASSERT_FALSE(entries.isEmpty());
    const QString shown = entries.first().second;
    const QString whole = QStringLiteral("Project: quelp-demo\n") + message.trimmed();
    EXPECT_LE(shown.size(), 400);
    EXPECT_GE(shown.size(), 390);
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(20).toStdString();
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(whole.startsWith(kept)) << shown.left(60).toStdString();
    EXPECT_TRUE(atCharacterBoundary(whole, kept.size())) << kept.right(10).toStdString();
}

TEST_F(Desktop, NoServerDeniesPermissionAndLosesNothing) {
    if (!noServices())
        GTEST_SKIP() << "runs on a bus without services";
    center->setUp();
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->notificationsAllowed().has_value(); }));
    EXPECT_EQ(center->notificationsAllowed(), false);

    center->handleClaudeCode(ClaudeCodeSignal{
        AlertKind::done,
        ClaudeCodeHook::fromJson(
            QJsonDocument::fromJson(R"({"session_id":"x","cwd":"/w/p"})").object()),
        0, QString()});
    ASSERT_TRUE(TestEnv::waitFor([&] { return center->lastDesktopDelivery() != u"none yet"; }));
    EXPECT_TRUE(center->lastDesktopDelivery().startsWith(QStringLiteral("failed: ")));
    // The decision is logged and recorded all the same, and no sound plays for nothing.
    EXPECT_EQ(
        lines.filter(QStringLiteral("Quelp: alert source=claude_code kind=done mac=true")).size(),
        1);
    EXPECT_EQ(center->lastAlert().value(QStringLiteral("mac")).toBool(), true);
    EXPECT_EQ(center->recentAlerts().size(), 1);
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(moods.mood(), FrogMood::finished);
}

// While dunst is paused (do not disturb) it holds its notifications back, and the program's own
// alert sound stays silent too; once it goes on again the sound comes back.
TEST_F(Desktop, NoAlertSoundWhileTheServerIsPaused) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    const auto alertOnce = [this](const QString &chat) {
        center->postDesktop(QStringLiteral("All done! ChatGPT finished your answer."),
                            QStringLiteral("Chat: ") + chat, AlertFocus(), AlertKind::done,
                            std::nullopt, false);
        EXPECT_TRUE(
            TestEnv::waitFor([&] { return center->lastDesktopDelivery() == u"delivered"; }));
        TestEnv::waitFor([] { return false; }, 500); // time for a sound to start
    };
    ASSERT_EQ(TestEnv::run(QStringLiteral("dunstctl"),
                           {QStringLiteral("set-paused"), QStringLiteral("true")})
                  .exitCode,
              0);
    alertOnce(QStringLiteral("Paused"));
    EXPECT_TRUE(sound.played.isEmpty());

    TestEnv::run(QStringLiteral("dunstctl"),
                 {QStringLiteral("set-paused"), QStringLiteral("false")});
    alertOnce(QStringLiteral("Back"));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].toString().endsWith(QStringLiteral("ribbit.wav")));
}

// Each of the desktop's ways to hold notifications back reads as held back: dunst paused, and
// GNOME's banners switched off (through dconf, as GNOME Settings switches it).
TEST(FreedesktopNotifier, SaysWhenNotificationsAreHeldBack) {
    if (noServices())
        GTEST_SKIP() << "needs a notification server";
    FreedesktopNotifier notifier;
    const auto heldBack = [&notifier] {
        std::optional<bool> answer;
        notifier.queryInhibited([&](bool inhibited) { answer = inhibited; });
        EXPECT_TRUE(TestEnv::waitFor([&] { return answer.has_value(); }));
        return answer.value_or(false);
    };
    const auto gsettings = [](const QString &value) {
        return TestEnv::run(QStringLiteral("gsettings"),
                            {QStringLiteral("set"),
                             QStringLiteral("org.gnome.desktop.notifications"),
                             QStringLiteral("show-banners"), value})
            .exitCode;
    };
    // The settings service, started by the bus as on a desktop, writes where this program reads.
    ASSERT_TRUE(SessionServices::provide(QStringLiteral("ca.desrt.dconf"),
                                         QStringLiteral("/usr/libexec/dconf-service")));
    ASSERT_EQ(
        TestEnv::run(QStringLiteral("dbus-update-activation-environment"),
                     {QStringLiteral("HOME=") + qEnvironmentVariable("HOME"),
                      QStringLiteral("XDG_CONFIG_HOME=") + qEnvironmentVariable("XDG_CONFIG_HOME")})
            .exitCode,
        0);

    EXPECT_FALSE(heldBack());
    dunstctl({QStringLiteral("set-paused"), QStringLiteral("true")});
    EXPECT_TRUE(heldBack());
    dunstctl({QStringLiteral("set-paused"), QStringLiteral("false")});
    EXPECT_FALSE(heldBack());
    ASSERT_EQ(gsettings(QStringLiteral("false")), 0);
    EXPECT_TRUE(TestEnv::waitFor(heldBack));
    ASSERT_EQ(gsettings(QStringLiteral("true")), 0);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !heldBack(); }));
}

TEST(DesktopPlatform, FrontApplicationAndIdleTimeComeFromTheXServer) {
    if (noServices())
        GTEST_SKIP() << "the same X server in both runs";
    XScreenSaverIdleTime idle;
    EXPECT_TRUE(idle.available());
    ASSERT_TRUE(idle.secondsSinceInput().has_value());
    EXPECT_GE(*idle.secondsSinceInput(), 0.0);

    QWidget window;
    window.setWindowTitle(QStringLiteral("front app check"));
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    EwmhFrontApp front;
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto info = front.front();
        return info && info->pid == QCoreApplication::applicationPid();
    }));
    // This test program is no application the alert pipeline knows.
    EXPECT_EQ(front.front()->executable, QStringLiteral("test_notifications"));
    EXPECT_FALSE(front.frontmostAppID().has_value());
}
