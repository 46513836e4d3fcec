// Safari's answers through the stand-in, the Linux answer, and the default browser.
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/safari/NoSafari.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/support/TestEnv.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class Safari : public ::testing::Test {
protected:
    // The platform is a parameter so that a test can pass the fake or NoSafari, while launcher and
    // activation stay the fixture's own. Activation only notes the app's id. The result holds
    // pointers into the fixture, which outlives the SafariSupport objects made inside the tests.
    SafariSupport::Services services(SafariExtensions &platform) {
        return {&platform, &launcher, [this](const QString &id) { activated << id; }};
    }
    FakeSafari fake;
    FakeLauncher launcher;
    QStringList activated;
};

const SafariExtensions::Error notFound{QStringLiteral("SFErrorDomain"), 1,
                                       QStringLiteral("The extension could not be found.")};

} // namespace

TEST_F(Safari, StateAnswersAreAppliedOnTheMainThread) {
    // The activation callback stays empty because this test never opens the settings.
    SafariSupport support({&fake, &launcher, {}});
    // Before the first answer the state is unknown, which is not the same as off, and there is no
    // error to tell.
    EXPECT_EQ(support.enabled(), std::nullopt);
    EXPECT_EQ(support.lastSafariError(), QStringLiteral("none"));
    QSignalSpy told(&support, &SafariSupport::enabledChanged);

    // The answer may arrive after refresh has returned, so each result below is waited for instead
    // of being read at once.
    fake.answerFromThread = true;
    fake.state = SafariExtensions::State{true};
    support.refresh();
    ASSERT_TRUE(TestEnv::waitFor([&] { return support.enabled().has_value(); }));
    EXPECT_EQ(support.enabled(), true);
    EXPECT_EQ(fake.askedFor, QStringLiteral("com.marrowfen.quelp.mac.SafariExtension"));

    // An error after a success: unknown again, with the reason kept.
    fake.state.reset();
    fake.error = SafariExtensions::Error{QStringLiteral("SFErrorDomain"), 3,
                                         QStringLiteral("Safari is busy.")};
    support.refresh();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !support.enabled().has_value(); }));
    // The text is the request that failed, then the error's domain, code and description: state,
    // SFErrorDomain, 3, Safari is busy.
    EXPECT_EQ(support.lastSafariError(), QStringLiteral("state: SFErrorDomain 3 Safari is busy."));

    fake.error.reset();
    fake.state = SafariExtensions::State{false};
    support.refresh();
    // An empty optional does not equal false, so this waits for a real answer of off and does not
    // pass on the unknown state left by the error.
    ASSERT_TRUE(TestEnv::waitFor([&] { return support.enabled() == false; }));
    // A successful answer clears the earlier error, even when the answer is off.
    EXPECT_EQ(support.lastSafariError(), QStringLiteral("none"));
    // Neither a state nor an error: unknown, no error.
    fake.state.reset();
    fake.answerFromThread = false;
    support.refresh();
    // Four changes in all: unknown to on, on to unknown, unknown to off, off to unknown. A change
    // that was not announced would leave the count short.
    ASSERT_TRUE(TestEnv::waitFor([&] { return told.count() == 4; }));
    EXPECT_EQ(support.enabled(), std::nullopt);
    EXPECT_EQ(support.lastSafariError(), QStringLiteral("none"));
}

TEST_F(Safari, OnLinuxTheAddOnIsOneSafariDoesNotKnow) {
    NoSafari none;
    SafariSupport support(services(none));
    support.refresh();
    // The state is unknown both before and after this answer, so only the error text can show that
    // it has arrived.
    ASSERT_TRUE(TestEnv::waitFor([&] { return support.lastSafariError() != u"none"; }));
    EXPECT_EQ(support.enabled(), std::nullopt);
    EXPECT_EQ(support.lastSafariError(),
              QStringLiteral("state: SFErrorDomain 1 The extension could not be found."));
    support.openSafariSettings();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !activated.isEmpty(); }));
    // The settings page can't open for an add-on Safari doesn't know, so Safari itself is brought
    // forward instead.
    EXPECT_EQ(activated, QStringList{QStringLiteral("com.apple.Safari")});
}

TEST_F(Safari, AFailedSettingsPageIsKeptAndBringsSafariForward) {
    SafariSupport support(services(fake));
    fake.state = SafariExtensions::State{true};
    support.refresh();
    ASSERT_TRUE(TestEnv::waitFor([&] { return support.enabled() == true; }));
    // The spy starts after the state has become on, so it counts only what opening the settings
    // does.
    QSignalSpy told(&support, &SafariSupport::enabledChanged);

    support.openSafariSettings(); // opens fine: nothing more
    EXPECT_EQ(fake.settingsShown,
              QStringList{QStringLiteral("com.marrowfen.quelp.mac.SafariExtension")});
    fake.settingsError = notFound;
    support.openSafariSettings();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !activated.isEmpty(); }));
    // The prefix is settings here and state for a failed refresh, so the one error text also says
    // which request it came from.
    EXPECT_EQ(support.lastSafariError(),
              QStringLiteral("settings: SFErrorDomain 1 The extension could not be found."));
    EXPECT_EQ(activated, QStringList{QStringLiteral("com.apple.Safari")});
    // A settings page that fails says nothing about whether the add-on is on: the known state
    // stays and no change is announced.
    EXPECT_EQ(support.enabled(), true);
    EXPECT_EQ(told.count(), 0);
}

TEST_F(Safari, FocusTabSendsExactlyTheFocusMessage) {
    SafariSupport support(services(fake));
    fake.messageError = notFound; // dropped without a trace
    support.focusTab(12, 3);
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].name, QStringLiteral("focus"));
    EXPECT_EQ(fake.messages[0].extensionID,
              QStringLiteral("com.marrowfen.quelp.mac.SafariExtension"));
    // The whole map is compared, so an additional key would fail as much as a missing one. The tab
    // comes first in the call and the window second.
    EXPECT_EQ(fake.messages[0].userInfo,
              (QVariantMap{{QStringLiteral("type"), QStringLiteral("focus")},
                           {QStringLiteral("tabId"), qint64(12)},
                           {QStringLiteral("windowId"), qint64(3)}}));
    // Unlike a failed refresh or settings page, a failed message leaves no error text.
    EXPECT_EQ(support.lastSafariError(), QStringLiteral("none"));
}

TEST_F(Safari, DefaultBrowserNamesOnlySafariAndChrome) {
    SafariSupport support(services(fake));
    // Any other browser, and having no default at all, give the same empty key.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("com.google.Chrome"), QStringLiteral("chrome")},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("safari")},
        {QStringLiteral("org.mozilla.firefox"), QString()},
        {std::nullopt, QString()},
    };
    for (const auto &[app, key] : cases) {
        // The same object is asked each time, so an answer remembered from the round before would
        // show as a wrong key.
        launcher.defaultForHttps = app;
        EXPECT_EQ(support.defaultBrowser(), key);
    }
}
