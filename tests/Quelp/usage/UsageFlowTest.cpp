// The road from what the signal sources see to the usage notices: the services' own limit
// messages and sent messages reach the real meter through the real alert centre (over
// recording stand-ins of the desktop), and the meter's warnings and limit notices come back
// through it as notifications.
#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/usage/LimitMessages.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/TestEnv.h"

#include <QJsonObject>
#include <gtest/gtest.h>

class UsageFlowTest : public ::testing::Test, protected AlertCenterRig {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        // A weekday at noon, local time: outside any default quiet hours.
        now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
        buildAlertCenter();
        meter = std::make_unique<UsageMeter>(
            UsageMeter::Setup{TestEnv::home() + "/support/usage-counts.json",
                              prefs.get(),
                              &Settings::usageWarnings,
                              [this] { return now; },
                              {}});
        usageRecording = meter.get();
        buildCenter();
        meter->setNotices(center.get());
    }

    void browser(const char *kind, const char *source, const char *scope = nullptr) {
        QJsonObject event{{"kind", kind}, {"source", source}, {"browser", "chrome"}, {"tabId", 7}};
        if (scope)
            event.insert("scope", scope);
        center->handleBrowser(BrowserEvent::fromJson(event));
        now = now.addSecs(30);
    }

    std::unique_ptr<UsageMeter> meter;
};

TEST_F(UsageFlowTest, AddOnLimitTeachesTheMeterWhichThenWarns) {
    for (int i = 0; i < 12; ++i)
        browser("started", "claude");
    EXPECT_EQ(meter->snapshot(UsageServiceID::claude).windowCount, 12);
    EXPECT_TRUE(notifier.posted.isEmpty());

    browser("limit", "claude");
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].userInfo.value("tab").toString(), "usage");
    browser("limit", "claude"); // the same limit event again
    EXPECT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(meter->records().value(UsageServiceID::claude).observations.size(), 1);

    now = now.addSecs(UsageCounter::windowSeconds); // the window resets
    for (int i = 0; i < 10; ++i)
        browser("started", "claude");
    ASSERT_EQ(notifier.posted.size(), 2); // 10 of about 12: past 80 %
    EXPECT_TRUE(notifier.posted[1].body.contains("You ran out after about 12 last time"))
        << notifier.posted[1].body.toStdString();
}

TEST_F(UsageFlowTest, LimitMessagesInTheServicesOwnWords) {
    for (int i = 0; i < 5; ++i)
        browser("started", "chatgpt");
    // What the desktop watcher does with a text it reads from the app.
    const QString text =
        QString::fromUtf8("You\u2019ve reached your weekly limit. It resets Monday.");
    ASSERT_TRUE(LimitMessages::matches(text));
    meter->recordLimitHit(UsageServiceID::chatgpt, LimitMessages::scope(text), now);

    const auto observations = meter->records().value(UsageServiceID::chatgpt).observations;
    ASSERT_EQ(observations.size(), 1);
    EXPECT_EQ(observations[0].scope, LimitScope::weekly);
    EXPECT_EQ(observations[0].count(), 5);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_TRUE(meter->snapshot(UsageServiceID::chatgpt).limitShown);

    // The add-on reports its scope itself; anything but "weekly" is the window.
    browser("started", "gemini");
    browser("limit", "gemini", "daily");
    EXPECT_EQ(meter->records().value(UsageServiceID::gemini).observations.value(0).scope,
              LimitScope::window);
}
