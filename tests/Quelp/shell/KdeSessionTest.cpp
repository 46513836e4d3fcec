// Quelp in a real KDE Plasma session on Wayland (support/run-kde-wayland with plasmashell), as a
// person on Debian's Plasma meets it: Quelp picks X11 through Xwayland by itself, its frog sits
// in plasmashell's tray and its alerts go to plasmashell's notifications; the popover and the
// quick panel take the keyboard under KWin, the popover at the panel's edge; a pick typed
// through the compositor pastes into the X window in front, and, once the user agreed, into the
// native window in front through KDE's portal.
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "tests/Quelp/status/StatusChecks.h"
#include "tests/support/FakeStatusWatcher.h"
#include "tests/support/KWinInput.h"
#include "tests/support/KdePortal.h"
#include "tests/support/NativeTextField.h"
#include "tests/support/NoDialogs.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextFieldWindow.h"
#include "tests/support/Xdotool.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString statusURL = QStringLiteral("http://127.0.0.1:51789/status");

// The name of the X window KWin marks active, and of the one with the X keyboard focus.
QString activeWindowName() {
    return xdotoolSays({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}
QString focusedWindowName() {
    return xdotoolSays({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
}

// The geometry of the visible X window named `name`: X, Y, WIDTH, HEIGHT.
QHash<QString, int> geometryOf(const QString &name) {
    const QString shell = xdotoolSays(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         u'^' + name + u'$', QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    QHash<QString, int> at;
    for (const QString &line : shell.split(u'\n'))
        at.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return at;
}

// The desktop's work area (the screen less plasmashell's panel), as KWin tells X clients.
QRect workArea() {
    const QString out = [] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        xprop.waitForFinished(5000);
        return QString::fromUtf8(xprop.readAllStandardOutput());
    }();
    const QStringList numbers = out.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (numbers.size() < 4)
        return {};
    return {numbers[0].trimmed().toInt(), numbers[1].trimmed().toInt(),
            numbers[2].trimmed().toInt(), numbers[3].trimmed().toInt()};
}

// Linux input codes of the keys the cases type.
constexpr unsigned keyG = 34, keyR = 19, keyE = 18, keyT = 20, keyReturn = 28;

// What the user copied before: it must never be pasted.
const QString oldSecret = QStringLiteral("my old secret");

// Quelp started as a user starts it (no platform chosen) with one instruction of the test's,
// and its frog registered with plasmashell's tray.
class KdePanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
        TestEnv::resetHome();
        TestEnv::skipWelcomeTour();
        {
            InstructionStore store(std::make_shared<NoDialogs>());
            const QList<Instruction> starters = store.items();
            for (const Instruction &starter : starters)
                store.remove(starter);
            Instruction greeting;
            greeting.id = QUuid::createUuid();
            greeting.title = QStringLiteral("Greeting");
            greeting.text = QStringLiteral("Hello from Quelp");
            greeting.createdAt = QDateTime::currentDateTimeUtc();
            greeting.updatedAt = greeting.createdAt;
            store.upsert(greeting);
        }
        // KDE's desktop portal, there from login as in a Plasma session.
        if (KdePortal::installed()) {
            ASSERT_TRUE(KdePortal::provide());
        }
        quelp.emplace(QStringList(), QStringList{QStringLiteral("QT_QPA_PLATFORM=")});
        ASSERT_TRUE(quelp->waitForLine(QStringLiteral("Quelp: started"), 30000))
            << quelp->err().toStdString();
        const auto items = [] {
            return FakeStatusWatcher::watcherProperty(
                       QStringLiteral("RegisteredStatusNotifierItems"))
                .toStringList();
        };
        ASSERT_TRUE(TestEnv::waitFor([&] { return !items().isEmpty(); }, 15000))
            << "Quelp's frog did not reach plasmashell's tray";
        item = items().first().section(u'/', 0, 0).section(u'@', 0, 0);
    }

    // The quick panel opened as a shortcut of the desktop's own opens it, the greeting searched
    // for and picked with Return, all typed through KWin.
    void pickGreetingFromOutside(KWinInput &keyboard) {
        const TestEnv::ProcessResult asked =
            TestEnv::run(TestEnv::quelpBinary(), {QStringLiteral("--quick-paste")});
        ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
        ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "Quick paste"; }, 15000))
            << "the quick panel did not take the keyboard; active: "
            << activeWindowName().toStdString();
        EXPECT_EQ(focusedWindowName(), QStringLiteral("Quick paste"));
        ASSERT_TRUE(keyboard.ready());
        for (const unsigned key : {keyG, keyR, keyE, keyE, keyT})
            ASSERT_TRUE(keyboard.tapKey(key));
        ASSERT_TRUE(keyboard.tapKey(keyReturn));
    }

    std::optional<RunningQuelp> quelp;
    QString item;
};

TEST_F(KdePanel, TheFrogIsInPlasmasTrayAndAlertsGoToPlasmasNotifications) {
    EXPECT_TRUE(FakeStatusWatcher::watcherProperty(QStringLiteral("IsStatusNotifierHostRegistered"))
                    .toBool());
    EXPECT_FALSE(FakeStatusWatcher::pixmaps(item).isEmpty()) << "the tray item has no picture";
    EXPECT_FALSE(quelp->err().contains("Quelp: no tray on this desktop"));

    // The alert check runs once the tray icon is up, and the server answers in its own time.
    QJsonObject status;
    EXPECT_TRUE(TestEnv::waitFor(
        [&] {
            status = StatusChecks::parse(StatusChecks::curl({statusURL}));
            return status["notificationsAllowed"] == true;
        },
        15000))
        << "notificationsAllowed: "
        << QJsonDocument(status).toJson(QJsonDocument::Compact).toStdString();
    // Xwayland has no screen-saver extension: the idle time is KWin's, through its protocol.
    EXPECT_EQ(status["idleSource"], "wayland");
    EXPECT_TRUE(status["idleSeconds"].isDouble())
        << "idle: " << status["idleSeconds"].toString().toStdString();

    // The notification server is plasmashell's, and it takes an alert as Quelp posts it.
    QDBusMessage info = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    const QDBusMessage server = QDBusConnection::sessionBus().call(info, QDBus::Block, 10000);
    ASSERT_EQ(server.type(), QDBusMessage::ReplyMessage) << server.errorMessage().toStdString();
    EXPECT_EQ(server.arguments().value(0).toString(), QStringLiteral("Plasma"));
    FreedesktopNotifier notifier;
    NotificationRequest request;
    request.identifier = QStringLiteral("quelp-test-kde");
    request.title = QStringLiteral("Claude Code has finished");
    request.body = QStringLiteral("Project: shop");
    std::optional<QString> posted;
    notifier.post(request, [&](const QString &error) { posted = error; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return posted.has_value(); }, 10000));
    EXPECT_EQ(*posted, QString());
}

TEST_F(KdePanel, ThePopoverTakesTheKeyboardSitsAtThePanelsEdgeAndClosesWhenLeft) {
    // A click on the frog, as plasmashell passes it on (the point of the click).
    QDBusMessage activate = QDBusMessage::createMethodCall(
        item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
        QStringLiteral("Activate"));
    activate << 1200 << 780;
    FakeStatusWatcher::callAndWait(activate);
    ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "Quelp"; }, 15000))
        << "the popover did not take the keyboard; active: " << activeWindowName().toStdString();
    EXPECT_EQ(focusedWindowName(), QStringLiteral("Quelp"));

    // The tray host does not say where its icon is: the popover sits on plasmashell's panel
    // (at the bottom of the screen here), at its right end, where the tray is.
    const QRect area = workArea();
    ASSERT_TRUE(area.isValid());
    EXPECT_LT(area.bottom(), 799) << "no panel at the bottom";
    const QHash<QString, int> at = geometryOf(QStringLiteral("Quelp"));
    const int right = at.value(QStringLiteral("X")) + at.value(QStringLiteral("WIDTH"));
    const int bottom = at.value(QStringLiteral("Y")) + at.value(QStringLiteral("HEIGHT"));
    EXPECT_GE(right, area.right() + 1 - 40);
    EXPECT_LE(right, area.right() + 1);
    EXPECT_GE(bottom, area.bottom() + 1 - 40);
    EXPECT_LE(bottom, area.bottom() + 1);

    // The user moves on to a native window: the popover closes.
    QProcess native;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    native.setProcessEnvironment(environment);
    native.start(TestEnv::sourceDir() + QStringLiteral("/tests/support/native-gtk-app"),
                 {QStringLiteral("org.quelp.NativeOther")});
    EXPECT_TRUE(TestEnv::waitFor([] { return !xWindowShown(QStringLiteral("Quelp")); }, 15000))
        << "the popover stayed after another window took the keyboard";
    native.kill();
    native.waitForFinished(5000);
}

TEST_F(KdePanel, TheQuickPanelFromOutsideTakesTheKeyboardAndPastesThePickTypedThroughKWin) {
    TextFieldWindow target({QStringLiteral("-platform"), QStringLiteral("xcb")});
    ASSERT_TRUE(target.waitUntilReady());
    ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "paste target"; }, 15000))
        << "active: " << activeWindowName().toStdString();
    QGuiApplication::clipboard()->setText(QStringLiteral("what I copied before"));

    KWinInput keyboard;
    ASSERT_NO_FATAL_FAILURE(pickGreetingFromOutside(keyboard));
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return target.lines.contains(QStringLiteral("text:Hello from Quelp")); }, 15000))
        << "typed: " << target.lines.join(u'\n').toStdString() << "\nlog:\n"
        << quelp->err().toStdString();
    EXPECT_TRUE(TestEnv::waitFor(
        [] {
            return QGuiApplication::clipboard()->text() == QStringLiteral("what I copied before");
        },
        15000))
        << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();
}

// A native window in front, holding on the clipboard what a native program copied before: the
// user picks, agrees to Quelp's question, KDE's portal grants the keys without asking, and the
// native field gets exactly the picked text, never the old one.
TEST_F(KdePanel, WithTheUsersConsentANativeWindowGetsThePickedTextNeverTheOldClipboard) {
    if (!KdePortal::installed())
        GTEST_SKIP() << "xdg-desktop-portal-kde is not installed (scripts/setup)";
    NativeTextField native;
    ASSERT_TRUE(native.waitFor(QStringLiteral("active"))) << native.lines.join(u'\n').toStdString();
    ASSERT_EQ(TestEnv::run(QStringLiteral("wl-copy"), {oldSecret}).exitCode, 0);
    ASSERT_TRUE(TestEnv::waitFor(
        [] {
            return TestEnv::run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}).out ==
                   oldSecret.toUtf8();
        },
        10000));

    KWinInput keyboard;
    ASSERT_NO_FATAL_FAILURE(pickGreetingFromOutside(keyboard));

    // Quelp's own question; Return gives its default answer.
    ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "Quelp"; }, 15000))
        << "the question did not take the keyboard; active: " << activeWindowName().toStdString()
        << "\nlog:\n"
        << quelp->err().toStdString();
    ASSERT_TRUE(keyboard.tapKey(keyReturn));
    EXPECT_TRUE(native.waitFor(QStringLiteral("text:Hello from Quelp"), 15000))
        << native.lines.join(u'\n').toStdString() << "\nlog:\n"
        << quelp->err().toStdString();
    for (const QString &line : native.lines)
        EXPECT_FALSE(line.contains(oldSecret)) << line.toStdString();
}

} // namespace
