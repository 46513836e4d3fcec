// The phone test over the real phone service and the test relay: what it shows before and after
// a test, the answers, and the disabled button while a test runs.
#include "Quelp/phone/views/PhoneTestCheck.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/phone/views/AnswerRow.h"
#include "tests/Quelp/phone/views/PhoneViewRig.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Every test starts with one phone already paired, so a test alert has somewhere to go. The check
// is built by show(), which lets a test prepare the relay or the voice first.
class PhoneTestCheckTest : public PhoneViewTest {
protected:
    void SetUp() override {
        PhoneViewTest::SetUp();
        // Pairing needs the running service and relay, so it can only follow the base set-up. This
        // is also why `phone` is an optional: there is no phone before this point.
        phone.emplace(pair(QStringLiteral("Ada's iPhone")));
    }
    // With `forceQuestion` the question shows before any test was sent; otherwise it waits for a
    // result.
    void show(bool forceQuestion = false) {
        window = root([this, forceQuestion] {
            check = new PhoneTestCheck(*phones, forceQuestion);
            return check;
        });
    }
    // Looks at the calls the relay recorded, so it tells whether a test left the computer,
    // whatever the view shows.
    bool sentTestReached() const { return !relay.callsTo(QStringLiteral("test")).isEmpty(); }

    std::optional<SimulatedPhone> phone;
    // Borrowed from the widget tree under `window`; it is good only as long as that window.
    PhoneTestCheck *check = nullptr;
    std::unique_ptr<WBRoot> window;
};

TEST_F(PhoneTestCheckTest, BeforeAnyTestOnlyTheButtonShows) {
    show();
    EXPECT_TRUE(check->sendButton()->isVisibleTo(check));
    EXPECT_TRUE(check->sendButton()->isEnabled());
    EXPECT_EQ(check->sendButton()->text(), QStringLiteral("Send a test"));
    EXPECT_EQ(check->sendButton()->accessibleDescription(),
              QStringLiteral("Sends a test alert to your connected phones"));
    EXPECT_FALSE(check->resultLabel()->isVisibleTo(check));
    EXPECT_FALSE(check->answerRow()->isVisibleTo(check));
    // No label may show any text at this point, which covers the success line and the tips too. A
    // failure prints the texts that were found.
    EXPECT_TRUE(shownTexts(check).isEmpty()) << shownTexts(check).join('|').toStdString();
}

TEST_F(PhoneTestCheckTest, ATestReachesTheRelayAndTheAnswersBringHelpOrCheer) {
    show();
    click(check->sendButton());
    // Visibility is enough to wait for, because no earlier result exists. After a first test it
    // would be true at once.
    ASSERT_TRUE(TestEnv::waitFor([&] { return check->resultLabel()->isVisibleTo(check); }));
    EXPECT_TRUE(sentTestReached());
    // The simulated phone opens what the relay holds for it, so this covers the whole way to the
    // phone and that the alert arrived once.
    EXPECT_EQ(phone->opened(relay).size(), 1);
    EXPECT_EQ(check->resultLabel()->text(), QStringLiteral("Sent to your phone."));
    EXPECT_TRUE(check->answerRow()->isVisibleTo(check));
    EXPECT_EQ(check->answerRow()->yes()->accessibleName(), QStringLiteral("Yes, my phone buzzed"));
    EXPECT_EQ(check->answerRow()->no()->accessibleName(),
              QStringLiteral("No, my phone didn't buzz"));

    // The two answers exclude each other: "no" brings the tips, and the later "yes" has to take
    // them away again.
    click(check->answerRow()->no());
    EXPECT_TRUE(
        showsText(check, QStringLiteral("Let's fix it. Try these, then send another test:")));
    EXPECT_TRUE(showsText(check, QStringLiteral("\u2022 Still nothing? Remove the phone here, then "
                                                "connect it again.")));
    EXPECT_TRUE(showsText(check, QStringLiteral("\u2022 On your iPhone open Settings \u2192 "
                                                "Notifications \u2192 Quelp and turn on Allow "
                                                "Notifications.")));
    click(check->answerRow()->yes());
    EXPECT_FALSE(
        showsText(check, QStringLiteral("Let's fix it. Try these, then send another test:")));
    EXPECT_TRUE(showsText(check, QStringLiteral("Hooray, you're all set!")));
    // The question stays after an answer, so that the user can still change it.
    EXPECT_TRUE(check->answerRow()->isVisibleTo(check));

    // Sending again takes the answer back until the next one; the earlier result stays.
    click(check->sendButton());
    EXPECT_FALSE(check->answer().has_value());
    EXPECT_FALSE(showsText(check, QStringLiteral("Hooray, you're all set!")));
    EXPECT_TRUE(check->resultLabel()->isVisibleTo(check));
    // Lets the second test run to its end while the check and the relay still exist.
    EXPECT_TRUE(TestEnv::waitFor([&] { return !check->sending(); }));
}

TEST_F(PhoneTestCheckTest, TheButtonIsDisabledWhileATestRuns) {
    show();
    // Empty until the relay is called, so the comparison with false below also fails if the
    // request never came.
    std::optional<bool> enabledAtTheRelay;
    // Runs while the relay handles the request, which is the one moment that shows the button's
    // state in the middle of a test. It refers to a local variable, so the test must not end
    // before the request is done.
    relay.onRequest = [&](const TestRelay::Call &call) {
        if (call.route == QLatin1String("test"))
            enabledAtTheRelay = check->sendButton()->isEnabled();
    };
    click(check->sendButton());
    EXPECT_FALSE(check->sendButton()->isEnabled());
    click(check->sendButton()); // a second press does nothing
    // The button coming back marks the end of the test, whatever its result was.
    ASSERT_TRUE(TestEnv::waitFor([&] { return check->sendButton()->isEnabled(); }));
    EXPECT_EQ(enabledAtTheRelay, false);
    // One call for two presses: the second was dropped, not queued for later.
    EXPECT_EQ(relay.callsTo(QStringLiteral("test")).size(), 1);
}

TEST_F(PhoneTestCheckTest, ARelayFailureIsShownAsTheResultWithTheQuestion) {
    // Makes the relay answer the test route with a server error.
    relay.cued[QStringLiteral("test")] = {500};
    show();
    click(check->sendButton());
    ASSERT_TRUE(TestEnv::waitFor([&] { return check->resultLabel()->isVisibleTo(check); }));
    EXPECT_EQ(check->resultLabel()->text(),
              QStringLiteral("Couldn't send to your phone just now. Check your internet connection "
                             "and try again."));
    // A failure counts as a result too, so the question comes up just as after a success.
    EXPECT_TRUE(check->answerRow()->isVisibleTo(check));
}

// A test sent by the alert pipeline (the Alerts page's test) shows here as well, at once for a
// new check and as it arrives for one on screen.
TEST_F(PhoneTestCheckTest, ATestStartedElsewhereShowsItsResultAndTheQuestion) {
    show();
    // The alert centre delivers through the same phone service that the check watches, and that is
    // how the result gets here without a press of its button.
    alerts.center->sendTest();
    ASSERT_TRUE(TestEnv::waitFor([&] { return check->resultLabel()->isVisibleTo(check); }));
    EXPECT_EQ(check->resultLabel()->text(), QStringLiteral("Sent to your phone."));
    EXPECT_TRUE(check->answerRow()->isVisibleTo(check));

    // A second check over the same service, built after the result came in. It has to show that
    // result from the start, without waiting.
    auto again = root([this] { return new PhoneTestCheck(*phones, false); });
    auto *second = again->findChild<PhoneTestCheck *>();
    EXPECT_TRUE(second->resultLabel()->isVisibleTo(second));
    // The result comes from the shared service, but a new check starts without an answer.
    EXPECT_FALSE(second->answer().has_value());
}

TEST_F(PhoneTestCheckTest, ThePlainVoiceSaysGreat) {
    prefs().setPlayful(false);
    show(true);
    EXPECT_TRUE(check->answerRow()->isVisibleTo(check)); // forced before any test
    click(check->answerRow()->yes());
    EXPECT_TRUE(showsText(check, QStringLiteral("Great, you're all set.")));
    // The voice changes while "yes" is already given: the sentence must be worded anew and the
    // answer kept.
    prefs().setPlayful(true);
    QApplication::processEvents();
    EXPECT_TRUE(showsText(check, QStringLiteral("Hooray, you're all set!")));
    EXPECT_FALSE(showsText(check, QStringLiteral("Great, you're all set.")));
}

} // namespace
