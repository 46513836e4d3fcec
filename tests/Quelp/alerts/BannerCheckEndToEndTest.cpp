// End to end on a real desktop without dunst (run-desktop with no services and the
// accessibility bus): a notification server of ours that shows its banners as windows with an
// accessibility tree, posted to through the real notifier, and the banner check reading the
// banner back through the real AT-SPI bus.
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class BannerCheckEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        QDBusMessage set = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                          QVariant::fromValue(QDBusVariant(true))});
        QDBusConnection::sessionBus().call(set);
        ASSERT_TRUE(TestEnv::waitFor([this] { return tree.refreshTrustNow(); }));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral(QUELP_FAKE_NOTIFYD), {});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(TestEnv::waitFor([this] { return server.canReadLine(); }, 10000));
        ASSERT_EQ(server.readLine().trimmed(), QByteArray("ready"));
        ASSERT_TRUE(
            TestEnv::waitFor([this] { return tree.notificationServer().has_value(); }, 10000));

        BannerCheck::Services services;
        services.tree = &tree;
        services.serverAnswer = [this] { return answer; };
        services.intervalMs = 100;
        check = std::make_unique<BannerCheck>(std::move(services));
    }
    void TearDown() override {
        check.reset();
        server.kill();
        server.waitForFinished(5000);
    }

    QVariantMap post(const QString &title, const QString &body, const QString &checkTitle,
                     const QString &name) {
        NotificationRequest request;
        request.identifier = QStringLiteral("quelp-test-%1").arg(++posts);
        request.title = title;
        request.body = body;
        notifier.post(request, [this](const QString &error) {
            answer =
                error.isEmpty() ? QStringLiteral("delivered") : QStringLiteral("failed: ") + error;
        });
        QSignalSpy checked(check.get(), &BannerCheck::checked);
        check->checkShown(AlertSource::chatgptDesktop, AlertKind::done, checkTitle, name);
        EXPECT_TRUE(checked.wait(15000));
        return checked.isEmpty() ? QVariantMap() : checked.first().first().toMap();
    }

    // The banners' server is a program of its own on a machine that may be busy: one answer
    // later than the program's usual limit would read as a server with no readable window.
    AtspiTree tree{5000};
    FreedesktopNotifier notifier;
    QProcess server;
    QString answer = QStringLiteral("none yet");
    std::unique_ptr<BannerCheck> check;
    int posts = 0;
};

TEST_F(BannerCheckEndToEnd, TheBannerIsReadFromTheServersWindow) {
    QVariantMap record = post(QStringLiteral("ChatGPT is done"), QStringLiteral("Chat: Trip plans"),
                              QStringLiteral("ChatGPT is done"), QStringLiteral("Trip plans"));
    EXPECT_EQ(record.value("bannerSeen"), true);
    EXPECT_EQ(record.value("showsAI"), true);
    EXPECT_EQ(record.value("showsState"), true);
    EXPECT_EQ(record.value("showsChatName"), true);
    EXPECT_EQ(record.value("reason"), BannerCheck::seenReason());

    // A banner that shows the chat's name under another title is found by the name alone.
    record = post(QStringLiteral("Finished"), QStringLiteral("Chat: Budget"),
                  QStringLiteral("ChatGPT is done"), QStringLiteral("Budget"));
    EXPECT_EQ(record.value("bannerSeen"), true);
    EXPECT_EQ(record.value("showsState"), false);
    EXPECT_EQ(record.value("showsChatName"), true);

    // One that never appears is looked for a dozen times and then recorded as not seen.
    record = post(QStringLiteral("Other"), QStringLiteral("Chat: Other"),
                  QStringLiteral("ChatGPT is done"), QStringLiteral("Nowhere"));
    EXPECT_EQ(record.value("bannerSeen"), false);
    EXPECT_EQ(record.value("reason"), BannerCheck::notSeenReason());
}

} // namespace
