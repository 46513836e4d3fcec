// The usage views over the program's own graph: a counts file in the temporary home with a
// learned limit at 85 % shows the yellow level on the card and the orange tray dot, and a limit
// message that an add-on posts over HTTP to the real local server reaches the card at once.
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/notifications/FakeNotifier.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/usage/views/Theme.h"
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageDot.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageProgress.h"
#include "Quelp/usage/views/UsageViews.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageStore.h"
#include "tests/support/StandInPlatform.h"
#include "tests/support/TestEnv.h"

#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Claude ran out after 20 messages two days ago and has sent 17 in the window open now.
void writeCountsAt85Percent() {
    // The real clock is used because the program's own meter, which later reads this file, isn't
    // given a test clock.
    const QDateTime now = QDateTime::currentDateTime();
    ServiceUsageRecord claude;
    const QDateTime earlier = now.addSecs(-2 * 86400);
    // The messages fall at minutes 0 to 19, and the limit hit follows at 1200 seconds, minute 20.
    // The hit thus comes after exactly 20 messages, which becomes the learned limit.
    for (int i = 0; i < 20; ++i)
        UsageCounter::record(claude, earlier.addSecs(60 * i), UsageServiceID::claude);
    UsageCounter::limitHit(claude, earlier.addSecs(1200), UsageServiceID::claude,
                           LimitScope::window);
    // Counts down so that the messages are recorded oldest first, from 17 minutes ago to one
    // minute ago. That gives 17 of 20, or 85 %, with none in the future.
    for (int i = 17; i > 0; --i)
        UsageCounter::record(claude, now.addSecs(-60 * i), UsageServiceID::claude);
    UsageStore store(AppPaths::support() + QStringLiteral("/usage-counts.json"));
    store.save({{UsageServiceID::claude, claude}});
}

// Sends the body as a POST from a separate process. The server runs in the test's own process, so
// the wait goes through waitFor, which keeps events running. Curl gives up after 10 seconds,
// before the 15-second wait does.
QByteArray post(const QString &url, const QByteArray &body) {
    QProcess curl;
    curl.start("curl", {"-sS", "--max-time", "10", "-H", "X-Quelp: 1", "-H", "X-Browser: chrome",
                        "-d", QString::fromUtf8(body), url});
    EXPECT_TRUE(TestEnv::waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000));
    return curl.readAllStandardOutput();
}

} // namespace

TEST(UsageLive, CountsFileAndAnAddOnLimitReachTheCardAndTheDot) {
    TestEnv::resetHome();
    // Must come after the home is reset, which would otherwise clear the file, and before the
    // services are built, since the meter loads its counts then.
    writeCountsAt85Percent();
    // Declared before the root, which is built on its bundle, so that it is destroyed after it.
    StandInPlatform standIns;
    CompositionRoot root(*standIns.bundle);
    CompositionRoot::Setup setup;
    setup.store = std::make_unique<QSettings>(TestEnv::home() + "/prefs.ini", QSettings::IniFormat);
    setup.httpPort = TestEnv::freePort();
    setup.wsPort = TestEnv::freePort();
    root.buildServices(std::move(setup));
    ASSERT_TRUE(root.usageViews());
    UsageMeter &meter = *root.usage();
    EXPECT_EQ(meter.loadResult(), "fine");

    UsageCard *card = nullptr;
    WBRoot window(*root.lookKit(), [&] {
        card = root.usageViews()->card(UsageServiceID::claude, false);
        return card;
    });
    window.resize(560, 300);
    window.show();
    QApplication::processEvents();

    ASSERT_EQ(card->bars().size(), 1);
    UsageBar *bar = card->bars()[0]->bar();
    EXPECT_EQ(bar->model().level, UsageLevel::yellow);
    EXPECT_EQ(bar->model().accessibleValue, "17 of about 20, getting close");
    EXPECT_EQ(bar->fill(), QColor::fromRgbF(0.93f, 0.66f, 0.1f));
    ASSERT_TRUE(meter.headline());
    EXPECT_EQ(meter.headline()->first, UsageServiceID::claude);
    const UsageLevel dot =
        UsageDot::level(meter.snapshot(UsageServiceID::claude), meter.headline()->second);
    EXPECT_EQ(dot, UsageLevel::yellow);
    // The dot has its own palette: at the yellow level it is orange, while the card's bar at the
    // same level uses a different yellow.
    EXPECT_EQ(UsageDot::color(dot), QColor(255, 149, 0));
    EXPECT_EQ(UsageDot::count(meter.headline()->second), "17 of ~20");
    // The hit from two days ago taught the limit but belongs to a window long closed, so it shows
    // no limit line now.
    EXPECT_FALSE(card->model().limitLine);

    // The service's page opens through the platform's launcher.
    QTest::mouseClick(card->findChild<UsageLinkButton *>(), Qt::LeftButton);
    EXPECT_EQ(standIns.launcher->openedURLs, QStringList{"https://claude.ai/settings/usage"});

    LocalServer &server = *root.server();
    server.start();
    // The port is asked for once the server is listening, and the request is sent only then, since
    // curl makes a single attempt.
    ASSERT_TRUE(TestEnv::waitFor([&] { return server.httpListening(); }));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.httpPort());
    post(base + "/browser/event", R"({"kind":"limit","source":"claude","tabId":3})");
    // Polls the card's model, so the whole path is covered, from the HTTP request through the
    // meter to the view.
    ASSERT_TRUE(TestEnv::waitFor([&] { return card->model().limitLine.has_value(); }, 10000));
    EXPECT_EQ(card->model().limitLine, "Claude says you've reached your limit");
    QLabel *limit = nullptr;
    for (QLabel *label : card->findChildren<QLabel *>())
        if (label->text() == "Claude says you've reached your limit")
            limit = label;
    ASSERT_TRUE(limit);
    EXPECT_TRUE(limit->isVisible());
    EXPECT_EQ(limit->palette().color(QPalette::WindowText), QColor::fromRgbF(0.89f, 0.27f, 0.24f));
    // The count is still 17 of about 20, which alone gave yellow. The reported limit lifts the dot
    // to red regardless of the count.
    EXPECT_EQ(UsageDot::level(meter.snapshot(UsageServiceID::claude), meter.headline()->second),
              UsageLevel::red);
}
