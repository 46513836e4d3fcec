// The older ntfy set-up on screen: the phone picker and its steps, the drawn screens and codes
// that follow the channel name, and the test alert over the real alert centre and a test ntfy
// server.
#include "Quelp/look/WBButton.h"
#include "Quelp/phone/views/AndroidSteps.h"
#include "Quelp/phone/views/AnswerRow.h"
#include "Quelp/phone/views/IPhoneSteps.h"
#include "Quelp/phone/views/NtfyScreens.h"
#include "Quelp/phone/views/PhoneSetupView.h"
#include "Quelp/phone/views/PictureStep.h"
#include "Quelp/phone/views/QrTile.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/phone/views/TestAlertCheck.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "tests/Quelp/phone/views/PhoneViewRig.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Each test sets its preferences first and then calls show(), so the view is built from them.
// Changes made after that reach it as live updates. These members are destroyed before those of
// the base fixture, so the window is gone before the preferences and the alert centre that its
// view refers to.
class LegacySetupTest : public PhoneViewTest {
protected:
    // The outer optional says whether an answer is preset, the inner one which answer. No argument
    // means no preset, `std::optional<bool>(false)` presets "no", and an engaged outer optional
    // around an empty one is a preset without an answer.
    void show(std::optional<std::optional<bool>> preview = std::nullopt) {
        window = root([this, preview] {
            setup = new PhoneSetupView(prefs(), *alerts.center, services().tools, preview);
            return setup;
        });
    }
    // The image of a tile as drawn on screen.
    static QImage drawn(QWidget *tile) { return tile->grab().toImage(); }

    // Borrowed: the widget sits in the tree under `window`, so this pointer is good only while
    // that window lives. Each show() replaces it.
    PhoneSetupView *setup = nullptr;
    std::unique_ptr<WBRoot> window;
};

TEST_F(LegacySetupTest, WithoutAPhoneTypeTheHintShowsAndNoTest) {
    show();
    EXPECT_TRUE(showsText(setup, QStringLiteral("Which phone do you have?")));
    EXPECT_TRUE(showsText(setup, QStringLiteral("Choose one above to see the steps.")));
    EXPECT_EQ(setup->picker()->accessibleName(), QStringLiteral("Which phone do you have?"));
    // Nothing may look chosen while no phone type is stored.
    for (QAbstractButton *segment : setup->picker()->buttons())
        EXPECT_FALSE(segment->isChecked());
    // With an empty phone type the check is not created at all, so null is expected here and not a
    // hidden widget.
    EXPECT_EQ(setup->testCheck(), nullptr);
}

TEST_F(LegacySetupTest, AnUnknownPhoneTypeShowsTheHintAndTheTest) {
    // A stored type that is not empty but matches neither segment. The steps fall back to the
    // hint, while the test check needs only some type to be there.
    prefs().setPhoneType(QStringLiteral("windows"));
    show();
    EXPECT_TRUE(showsText(setup, QStringLiteral("Choose one above to see the steps.")));
    EXPECT_NE(setup->testCheck(), nullptr);
}

TEST_F(LegacySetupTest, PickingAPhoneStoresItAndSwitchesTheStepsUnderOneTest) {
    show();
    // Fetched once and used through the whole test, so it also relies on the picker keeping its
    // buttons when the steps change.
    const QList<QAbstractButton *> segments = setup->picker()->buttons();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0]->text(), QStringLiteral("iPhone"));
    EXPECT_EQ(segments[1]->text(), QStringLiteral("Android"));

    click(segments[0]);
    EXPECT_EQ(prefs().phoneType(), QStringLiteral("iphone"));
    EXPECT_NE(qobject_cast<IPhoneSteps *>(setup->steps()), nullptr);
    // Kept so that the same object can be looked for after the steps have been switched.
    TestAlertCheck *test = setup->testCheck();
    ASSERT_NE(test, nullptr);
    click(test->answerRow()->no()); // hidden, but the answer is the check's own state
    EXPECT_EQ(test->answer(), false);

    click(segments[1]);
    EXPECT_EQ(prefs().phoneType(), QStringLiteral("android"));
    EXPECT_NE(qobject_cast<AndroidSteps *>(setup->steps()), nullptr);
    // The pointer must be the very same one: a check rebuilt with the steps would lose the "no"
    // given above.
    EXPECT_EQ(setup->testCheck(), test);
    EXPECT_EQ(test->answer(), false);
    click(segments[0]);
    EXPECT_NE(qobject_cast<IPhoneSteps *>(setup->steps()), nullptr);
    EXPECT_TRUE(segments[0]->isChecked());
    EXPECT_FALSE(segments[1]->isChecked());
}

TEST_F(LegacySetupTest, IPhoneStepsReadAsOneElementEachAndShowTheShortTopic) {
    prefs().setPhoneType(QStringLiteral("iphone"));
    // Spaces around the topic are trimmed and the drawn screen has room for two pieces only, so
    // `a-b-c-d-0001` is expected below as `a-b-` and an ellipsis.
    prefs().setNtfyTopic(QStringLiteral("  a-b-c-d-0001  "));
    show();
    auto *steps = qobject_cast<IPhoneSteps *>(setup->steps());
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->steps().size(), 3);
    // The number, title and instruction are joined into one name, so a screen reader speaks a step
    // as a single element.
    EXPECT_EQ(steps->steps()[0]->accessibleName(),
              QStringLiteral("Step 1, Get the free ntfy app. Point your iPhone's Camera at this "
                             "square and tap App Store, then tap Get."));
    EXPECT_EQ(steps->steps()[1]->accessibleName(),
              QStringLiteral("Step 2, Open ntfy and tap the + button."));
    EXPECT_EQ(steps->steps()[2]->accessibleName(),
              QStringLiteral("Step 3, Type this channel name exactly, then tap Subscribe."));
    EXPECT_EQ(steps->subscribeScreen()->topic(), QStringLiteral("a-b-\u2026"));

    // The App Store code leads to the ntfy app's page.
    auto *storeCode = qobject_cast<QrTile *>(steps->steps()[0]->picture());
    ASSERT_NE(storeCode, nullptr);
    // The code is read back from the drawn pixels, which also tests size and contrast. Comparing
    // with a list of one entry means that exactly one code may be found in the picture.
    EXPECT_EQ(decodeQr(drawn(storeCode)), QStringList{PhoneLink::iPhoneAppStoreURL()});
}

TEST_F(LegacySetupTest, TheAndroidCodeSubscribesToTheTrimmedTopicAndFollowsIt) {
    prefs().setPhoneType(QStringLiteral("android"));
    // The stray space and newline must not get into the link, since the phone would then subscribe
    // to another topic than the one alerts are sent to.
    prefs().setNtfyTopic(QStringLiteral(" a-b-c-d-0001\n"));
    show();
    auto *steps = qobject_cast<AndroidSteps *>(setup->steps());
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(steps->subscribeCode(), nullptr);
    EXPECT_EQ(steps->subscribeCode()->accessibleName(),
              QStringLiteral("Code for your Android phone to scan"));
    EXPECT_EQ(decodeQr(drawn(steps->subscribeCode())),
              QStringList{PhoneLink::appLink(QStringLiteral("a-b-c-d-0001"))});

    // An old topic: the switch in the box renews the code at once.
    prefs().setNtfyTopic(QStringLiteral("aiwimble-Zq81"));
    // The changed preference reaches the view through the event loop. The switch button is looked
    // up only after that, because it is there just for names that are hard to type.
    QApplication::processEvents();
    QPushButton *switchButton = steps->channelNameBox()->switchButton();
    ASSERT_NE(switchButton, nullptr);
    click(switchButton);
    // The new name is made at the click, so the test reads it back and compares against it instead
    // of a fixed text.
    const QString fresh = prefs().ntfyTopic();
    EXPECT_TRUE(PhoneLink::isEasyToType(fresh));
    // Both are checked: the text shows that the view took the new topic, the decoded picture that
    // the tile was redrawn with it.
    EXPECT_EQ(steps->codeText(), PhoneLink::appLink(fresh));
    EXPECT_EQ(decodeQr(drawn(steps->subscribeCode())), QStringList{PhoneLink::appLink(fresh)});
}

class TestAlertCheckTest : public LegacySetupTest {
protected:
    // The base set-up has to run first, as it resets the home folder and builds the alert centre.
    // The phone type is then stored because an empty one would leave the view without a test
    // check.
    void SetUp() override {
        LegacySetupTest::SetUp();
        alerts.legacyOn = true;
        prefs().setPhoneType(QStringLiteral("iphone"));
    }
    // Looked up anew at each call, so it follows a second show(). Call it only after show(), since
    // `setup` is null until then.
    TestAlertCheck *check() const { return setup->testCheck(); }
};

TEST_F(TestAlertCheckTest, FirstTimeOnlyTheButtonShows) {
    show();
    ASSERT_NE(check(), nullptr);
    EXPECT_EQ(check()->sendButton()->text(), QStringLiteral("Send test alert"));
    EXPECT_EQ(check()->sendButton()->accessibleDescription(),
              QStringLiteral("Sends a test alert to this computer and your phone"));
    // isVisibleTo asks whether the label would show if the check did, so the answer does not
    // depend on the state of the window around it.
    EXPECT_FALSE(check()->resultLabel()->isVisibleTo(check()));
    EXPECT_FALSE(check()->answerRow()->isVisibleTo(check()));
    EXPECT_EQ(check()->fixItPanel(), nullptr);
}

TEST_F(TestAlertCheckTest, TheTestSwitchesPhoneAlertsOnAndShowsTheNtfyOutcome) {
    // Switched off first, so that the expectation after the click proves that sending the test
    // switched it on.
    prefs().setPhoneAlerts(false);
    show();
    click(check()->sendButton());
    EXPECT_TRUE(prefs().phoneAlerts());
    // The relay's phone test (no phone is paired) answers first; the ntfy outcome comes last.
    const QString sent = QStringLiteral("Sent to your phone and this Mac.");
    // Waits for the exact sentence and not just for a visible label, which the first answer would
    // already satisfy.
    ASSERT_TRUE(TestEnv::waitFor([&] { return check()->resultLabel()->text() == sent; }));
    EXPECT_TRUE(check()->resultLabel()->isVisibleTo(check()));
    ASSERT_EQ(ntfy.bodies.size(), 1);
    // The channel name stored by the base set-up has to be in the published body.
    EXPECT_TRUE(ntfy.bodies[0].contains("maple-otter-cozy-bread-0427"));
    EXPECT_EQ(alerts.notifier.posted.size(), 1); // and the test on this computer
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));

    click(check()->answerRow()->yes());
    EXPECT_TRUE(showsText(
        check(), QStringLiteral("Great, you're all set. You'll get alerts on your phone.")));
    click(check()->answerRow()->no()); // the last press wins
    EXPECT_FALSE(showsText(
        check(), QStringLiteral("Great, you're all set. You'll get alerts on your phone.")));
    ASSERT_NE(check()->fixItPanel(), nullptr);
    EXPECT_TRUE(check()->fixItPanel()->isVisibleTo(check()));

    // A new test hides the panel; the earlier outcome keeps the question up.
    click(check()->sendButton());
    // Checked right after the click, without waiting for the new outcome: sending is what takes
    // the old answer back, and the panel goes with it.
    EXPECT_EQ(check()->fixItPanel(), nullptr);
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));
}

TEST_F(TestAlertCheckTest, AFailedTestLeavesPhoneAlertsOn) {
    // The test server answers each publish with this status, and the number comes back in the
    // sentence expected below.
    ntfy.status = 500;
    prefs().setPhoneAlerts(false);
    show();
    click(check()->sendButton());
    const QString failed = QStringLiteral(
        "Couldn't send to your phone right now (error 500). Try again in a minute.");
    ASSERT_TRUE(TestEnv::waitFor([&] { return check()->resultLabel()->text() == failed; }));
    // A failed delivery does not undo the switch that the test turned on.
    EXPECT_TRUE(prefs().phoneAlerts());
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));
}

TEST_F(TestAlertCheckTest, AnEarlierOutcomeShowsAtOnceAndCanBeAnswered) {
    // Sent through the alert centre before a view exists, so the view has to find the stored
    // outcome when it is built rather than hear of it.
    alerts.center->sendTest();
    ASSERT_TRUE(TestEnv::waitFor([&] { return alerts.center->lastPhoneResult().has_value(); }));
    show();
    EXPECT_TRUE(check()->resultLabel()->isVisibleTo(check()));
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));
    click(check()->answerRow()->no());
    EXPECT_NE(check()->fixItPanel(), nullptr);
}

TEST_F(TestAlertCheckTest, TheAllowLineFollowsThePhoneType) {
    prefs().setPhoneType(QStringLiteral("android"));
    // The preset "no" brings up the fix-it panel without a test having been sent.
    show(std::optional<bool>(false));
    ASSERT_NE(check()->fixItPanel(), nullptr);
    // The expected text has no bold marks, because showsText compares what a label displays and
    // not its markup.
    EXPECT_TRUE(showsText(check(), QStringLiteral("\u2022 Allow alerts for ntfy: on your phone "
                                                  "open Settings \u2192 Apps \u2192 ntfy \u2192 "
                                                  "Notifications and turn them on.")));
    // Changed while the panel is up: the line has to follow without the view being built again.
    prefs().setPhoneType(QStringLiteral("iphone"));
    QApplication::processEvents();
    EXPECT_TRUE(showsText(check(), QStringLiteral("\u2022 Allow alerts for ntfy: on your iPhone "
                                                  "open Settings \u2192 Notifications \u2192 ntfy "
                                                  "and turn on Allow Notifications.")));
}

TEST_F(TestAlertCheckTest, APresetAnswerShowsTheQuestionAndPanelBeforeAnyTest) {
    show(std::optional<bool>(false));
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));
    ASSERT_NE(check()->fixItPanel(), nullptr);
    EXPECT_FALSE(check()->resultLabel()->isVisibleTo(check()));
    // Takes the first view down before the second is built. Assigning the new window directly
    // would build it while the old one was still alive.
    window.reset();
    show(std::optional<bool>(std::nullopt)); // a preset of no answer still asks
    EXPECT_TRUE(check()->answerRow()->isVisibleTo(check()));
    EXPECT_EQ(check()->fixItPanel(), nullptr);
}

} // namespace
