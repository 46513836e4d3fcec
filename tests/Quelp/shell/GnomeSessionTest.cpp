// Quelp in a real GNOME Shell session on Wayland (support/run-gnome-wayland), as a person on
// stock Debian GNOME meets it: no tray, so a notice from GNOME Shell names the fix and a second
// start opens the menu in a window; idle time from the shell; with the AppIndicator extension
// switched on, the frog is in the top bar; and the banner check finds GNOME Shell's banner in
// the shell's own accessibility tree.
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/alerts/NotificationScreen.h"
#include "Quelp/menubar/NoTrayNotice.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "tests/Quelp/status/StatusChecks.h"
#include "tests/support/FakeStatusWatcher.h"
#include "tests/support/MutterInput.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Xdotool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString statusURL = QStringLiteral("http://127.0.0.1:51789/status");
const QStringList onXwayland{QStringLiteral("QT_QPA_PLATFORM=xcb")};

// A banner GNOME Shell shows now whose texts hold `text`.
bool bannerShown(AtspiTree &tree, const QString &text) {
    for (const NotificationScreen::Banner &banner : NotificationScreen::visibleBanners(tree))
        if (NotificationScreen::contains(banner.text(), text))
            return true;
    return false;
}

// Milliseconds since the last input, as the shell counts them.
qulonglong mutterIdleMs() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                       QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                       QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                       QStringLiteral("GetIdletime")),
        QDBus::Block, 5000);
    return reply.arguments().value(0).toULongLong();
}

// Once its start is complete, GNOME Shell greets a session of root (the tests run as root) with
// a note of its own, which takes the place of a banner shown before it; and a banner shown to a
// user idle for more than a second stays up until the next input. So a case that reads banners
// waits for that note, moves the pointer until it is gone, and then leaves the computer alone
// long enough for its own banner to stay.
void settleBanners(AtspiTree &tree) {
    ASSERT_TRUE(TestEnv::waitFor([&] { return tree.trusted(); }, 10000)) << "accessibility off";
    if (geteuid() == 0) {
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return !NotificationScreen::visibleBanners(tree).isEmpty(); }, 60000))
            << "GNOME Shell showed no note for a session of root";
    }
    MutterInput input;
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            input.movePointer(1, 0);
            return NotificationScreen::visibleBanners(tree).isEmpty();
        },
        30000))
        << "a banner stayed on screen";
    ASSERT_TRUE(TestEnv::waitFor([] { return mutterIdleMs() > 1500; }, 10000));
}

QDBusMessage callShell(const QString &interface, const QString &method,
                       const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"), interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

TEST(GnomeSession, WithoutATrayQuelpSaysSoOnceAndASecondStartOpensItsMenu) {
    ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    TestEnv::resetHome();
    TestEnv::skipWelcomeTour();
    AtspiTree tree;
    settleBanners(tree);
    if (HasFatalFailure())
        return;
    RunningQuelp quelp({}, onXwayland);
    ASSERT_TRUE(quelp.waitForText("Quelp: started", 30000)) << quelp.err().toStdString();
    ASSERT_TRUE(quelp.waitForText("Quelp: no tray on this desktop", 15000))
        << quelp.err().toStdString();

    // GNOME Shell's own banner, read back from the shell's accessibility tree.
    EXPECT_TRUE(TestEnv::waitFor([&] { return bannerShown(tree, NoTrayNotice::title()); }, 45000))
        << "no banner from GNOME Shell with the no-tray notice; the log:\n"
        << quelp.err().toStdString();

    // Xwayland has no screen-saver extension: the idle time is the shell's.
    const QJsonObject status = StatusChecks::parse(StatusChecks::curl({statusURL}));
    EXPECT_EQ(status["idleSource"], "mutter");
    EXPECT_TRUE(status["idleSeconds"].isDouble())
        << "idle: " << status["idleSeconds"].toString().toStdString();

    // A second start hands over to the running one, which opens the menu in a window.
    RunningQuelp second({}, onXwayland);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !second.running(); }, 15000));
    EXPECT_TRUE(TestEnv::waitFor([] { return xWindowShown(QStringLiteral("Quelp")); }, 15000))
        << "no menu window after the second start";
    EXPECT_EQ(quelp.err().count("Quelp: no tray on this desktop"), 1) << "told once";
}

// The AppIndicator extension switched on in the running shell, and Quelp started with its
// frog in the top bar.
class GnomeTopBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
        const QString uuid = QStringLiteral("ubuntu-appindicators@ubuntu.com");
        if (!QFile::exists(QStringLiteral("/usr/share/gnome-shell/extensions/") + uuid))
            GTEST_SKIP() << "gnome-shell-extension-appindicator is not installed (scripts/setup)";
        const QDBusMessage enabled = callShell(QStringLiteral("org.gnome.Shell.Extensions"),
                                               QStringLiteral("EnableExtension"), {uuid});
        ASSERT_EQ(enabled.type(), QDBusMessage::ReplyMessage)
            << enabled.errorMessage().toStdString();
        // The extension hosts the tray: its watcher says a host is there.
        const auto hostThere = [] {
            return FakeStatusWatcher::watcherProperty(
                       QStringLiteral("IsStatusNotifierHostRegistered"))
                .toBool();
        };
        ASSERT_TRUE(TestEnv::waitFor(hostThere, 15000)) << "the extension hosts no tray";

        TestEnv::resetHome();
        TestEnv::skipWelcomeTour();
        quelp.emplace(QStringList(), onXwayland);
        ASSERT_TRUE(quelp->waitForText("Quelp: started", 30000)) << quelp->err().toStdString();
        const auto items = [] {
            return FakeStatusWatcher::watcherProperty(
                       QStringLiteral("RegisteredStatusNotifierItems"))
                .toStringList();
        };
        ASSERT_TRUE(TestEnv::waitFor([&] { return !items().isEmpty(); }, 15000))
            << "Quelp's frog did not reach the top bar";
        item = items().first().section(u'@', 0, 0);
    }

    std::optional<RunningQuelp> quelp;
    QString item;
};

TEST_F(GnomeTopBar, WithTheAppIndicatorExtensionTheFrogIsInTheTopBar) {
    EXPECT_FALSE(FakeStatusWatcher::pixmaps(item).isEmpty()) << "the tray item has no picture";
    EXPECT_FALSE(quelp->err().contains("Quelp: no tray on this desktop"));
}

TEST_F(GnomeTopBar, ThePopoverTakesTheKeyboardSitsAtTheTopBarAndClosesWhenLeft) {
    // GNOME Shell starts in its overview, where windows take no focus: Escape leaves it.
    MutterInput input;
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(input.tapKey(0xff1b));

    // A click on the frog in the top bar: the popover opens with the keyboard.
    FakeStatusWatcher::activate(item, 0, 0);
    const QStringList active{QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")};
    ASSERT_TRUE(TestEnv::waitFor([&] { return xdotoolSays(active) == "Quelp"; }, 15000))
        << "the popover did not take the keyboard; active: " << xdotoolSays(active).toStdString();

    // The extension does not say where its icon is: the popover sits under the top bar, at the
    // right end, where the icons are.
    const QString geometry =
        xdotoolSays({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^Quelp$"),
                     QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    QHash<QString, int> at;
    for (const QString &line : geometry.split(u'\n'))
        at.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    EXPECT_GE(at.value(QStringLiteral("X")) + at.value(QStringLiteral("WIDTH")), 1280 - 40)
        << geometry.toStdString();
    EXPECT_LT(at.value(QStringLiteral("Y")), 120) << geometry.toStdString();

    // The user moves on to a native window: the popover closes.
    QProcess native;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    native.setProcessEnvironment(environment);
    native.start(TestEnv::sourceDir() + QStringLiteral("/tests/support/native-gtk-app"),
                 {QStringLiteral("org.quelp.NativeOther")});
    const auto popoverShown = [] { return xWindowShown(QStringLiteral("Quelp")); };
    EXPECT_TRUE(TestEnv::waitFor([&] { return !popoverShown(); }, 15000))
        << "the popover stayed after another window took the keyboard";
    native.kill();
    native.waitForFinished(5000);
}

TEST(GnomeSession, TheBannerCheckSeesGnomeShellsOwnBanner) {
    FreedesktopNotifier notifier;
    AtspiTree tree;
    settleBanners(tree);
    if (HasFatalFailure())
        return;
    // Looks every 250 ms for up to 30 s: a shell on a busy machine may be slow to draw the banner.
    BannerCheck check(BannerCheck::Services{&tree, {}, {}, 250, 120});
    NotificationRequest request;
    request.identifier = QStringLiteral("quelp-test-banner");
    request.title = QStringLiteral("Claude Code has finished");
    request.body = QStringLiteral("Project: shop");
    std::optional<QString> posted;
    notifier.post(request, [&](const QString &error) { posted = error; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return posted.has_value(); }, 10000));
    ASSERT_EQ(*posted, QString());

    std::optional<QVariantMap> record;
    QObject::connect(&check, &BannerCheck::checked,
                     [&](const QVariantMap &done) { record = done; });
    check.checkShown(AlertSource::claudeCode, AlertKind::done, request.title,
                     QStringLiteral("shop"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record.has_value(); }, 60000));
    EXPECT_EQ(record->value(QStringLiteral("bannerSeen")), true)
        << record->value(QStringLiteral("reason")).toString().toStdString();
    EXPECT_EQ(record->value(QStringLiteral("showsState")), true);
    EXPECT_EQ(record->value(QStringLiteral("showsChatName")), true);

    // The user comes back and the banner goes; the shell keeps the notification in its list,
    // which is in its tree but not on screen. A check now sees no banner.
    MutterInput input;
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            input.movePointer(1, 0);
            return !bannerShown(tree, QStringLiteral("shop"));
        },
        30000));
    BannerCheck again(BannerCheck::Services{&tree, {}, {}, 250, 4});
    record.reset();
    QObject::connect(&again, &BannerCheck::checked,
                     [&](const QVariantMap &done) { record = done; });
    again.checkShown(AlertSource::claudeCode, AlertKind::done, request.title,
                     QStringLiteral("shop"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record.has_value(); }, 60000));
    EXPECT_EQ(record->value(QStringLiteral("bannerSeen")), false);
    EXPECT_EQ(record->value(QStringLiteral("reason")), BannerCheck::notSeenReason());
}

} // namespace
