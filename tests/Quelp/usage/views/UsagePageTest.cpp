// The explainer and the usage page as widgets: the toggle of "How this works", the tray count
// switch and its note in both voices, and the reset behind its confirmation, including a reset
// whose file cannot be written.
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageIntro.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageSettings.h"
#include "Quelp/usage/views/UsageTexts.h"
#include "UsageViewRig.h"
#include "WimbleCore/usage/UsageAlertTracker.h"
#include "WimbleCore/usage/UsageStore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Adds the whole usage page to the rig and replaces the confirmation dialog with a scripted
// answer, so a reset can be tested without a modal window. Tests declare the rig before the root,
// because the page's callback points back into the rig.
struct PageRig : UsageViewRig {
    std::unique_ptr<WBRoot> show() {
        return root(
            [this] {
                // The last argument is the question asked before a reset. This one counts the
                // calls and returns the current answer, which a test can change between clicks
                // without rebuilding the page.
                page = new UsageSettings(*meter, prefs, setup(), [this](QWidget *) {
                    ++asked;
                    return answer;
                });
                return page;
            },
            680);
    }
    // Judges by the text each card shows. The prefix has to match from the start, so "10 messages"
    // doesn't pass as "0 messages", and a single card with a count makes the result false.
    bool cardsEmpty() const {
        for (UsageCard *card : page->cards())
            if (!card->model().mainLine.startsWith("No messages") &&
                !card->model().mainLine.startsWith("0 messages"))
                return false;
        return true;
    }

    // Null until show() has run.
    UsageSettings *page = nullptr;
    // Starts as a refusal, so a reset goes through only in a test that asks for it.
    bool answer = false;
    int asked = 0;
};

} // namespace

namespace {

// The intro alone, shown 460 wide.
std::unique_ptr<WBRoot> showIntro(UsageViewRig &rig, UsageIntro **intro) {
    return rig.root(
        [intro] {
            *intro = new UsageIntro;
            return *intro;
        },
        460);
}

} // namespace

TEST(UsageIntroWidget, TogglesTheExplanationAndFollowsTheVoice) {
    UsageViewRig rig;
    UsageIntro *intro = nullptr;
    auto root = showIntro(rig, &intro);
    EXPECT_FALSE(intro->isOpen());
    EXPECT_TRUE(intro->lead()->text().startsWith("I count the messages"));
    EXPECT_EQ(intro->toggle()->text(), "How this works");
    EXPECT_FALSE(intro->explanation()->isVisible());

    QTest::mouseClick(intro->toggle(), Qt::LeftButton);
    EXPECT_TRUE(intro->isOpen());
    EXPECT_EQ(intro->toggle()->text(), "Hide how this works");
    EXPECT_EQ(intro->toggle()->accessibleDescription(), "Hides the explanation");
    EXPECT_TRUE(intro->explanation()->isVisible());
    EXPECT_TRUE(intro->explanation()->text().startsWith("Claude, ChatGPT and Gemini"));

    // Changing the voice rewrites the texts in place and must leave the explanation open.
    rig.prefs.setPlayful(false);
    QApplication::processEvents();
    EXPECT_TRUE(intro->lead()->text().startsWith("Quelp counts the messages"));
    EXPECT_TRUE(intro->isOpen());

    // Closes it from the keyboard, so both ways of working the toggle are covered.
    QTest::keyClick(intro->toggle(), Qt::Key_Space);
    EXPECT_FALSE(intro->isOpen());
    EXPECT_EQ(intro->toggle()->accessibleDescription(),
              "Shows how Quelp counts and why it doesn't show a percentage");
    // isOpen() turns false with the key press, but the label is hidden only when the closing
    // animation ends, hence the wait.
    EXPECT_TRUE(TestEnv::waitFor([&] { return intro->explanation()->isHidden(); }));
}

// The explanation opens (and closes) in an ease-in-out animation of 0.15 s, from nothing to its
// full height; with motion reduced it is there at once.
TEST(UsageIntroWidget, TheExplanationOpensWithItsAnimationUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        UsageViewRig rig;
        rig.reduceMotion(reduced);
        UsageIntro *intro = nullptr;
        auto root = showIntro(rig, &intro);
        QTest::mouseClick(intro->toggle(), Qt::LeftButton);
        EXPECT_TRUE(intro->explanation()->isVisible());
        if (reduced) {
            // A null toggling() means that no animation is running, and QWIDGETSIZE_MAX is Qt's
            // value for no height limit. With motion reduced both hold right after the click.
            EXPECT_EQ(intro->toggling(), nullptr);
            EXPECT_EQ(intro->explanation()->maximumHeight(), QWIDGETSIZE_MAX);
            continue;
        }
        QPropertyAnimation *opening = intro->toggling();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->duration(), 150);
        EXPECT_EQ(opening->easingCurve().type(), QEasingCurve::InOutQuad);
        EXPECT_EQ(opening->startValue().toInt(), 0);
        EXPECT_GT(opening->endValue().toInt(), 0);
        // The animation works on the label's maximum height. Just after the click that cap is
        // still below its end value, which shows that the label doesn't jump to full height first.
        EXPECT_LT(intro->explanation()->maximumHeight(), opening->endValue().toInt());
        ASSERT_TRUE(TestEnv::waitFor([&] { return intro->toggling() == nullptr; }));
        // The cap has to be lifted once the label is open. If the end value stayed in place, the
        // text would be cut off whenever a narrower width or a longer wording needed more lines.
        EXPECT_EQ(intro->explanation()->maximumHeight(), QWIDGETSIZE_MAX);
        QApplication::processEvents();
        // For wrapped text the height needed depends on the width, so the label is checked against
        // what its present width requires, after the layout has had its turn.
        EXPECT_GE(intro->explanation()->height(),
                  intro->explanation()->heightForWidth(intro->explanation()->width()));

        // Closing runs the other way round: the label stays visible while it shrinks and is hidden
        // only at the end. Hiding it at the click would leave nothing to animate.
        QTest::mouseClick(intro->toggle(), Qt::LeftButton);
        ASSERT_NE(intro->toggling(), nullptr);
        EXPECT_TRUE(intro->explanation()->isVisible()); // shrinking away
        ASSERT_TRUE(TestEnv::waitFor([&] { return intro->toggling() == nullptr; }));
        EXPECT_TRUE(intro->explanation()->isHidden());
    }
}

TEST(UsagePageWidget, EmptyPageAndTheTrayCountSwitch) {
    PageRig rig;
    auto root = rig.show();
    // The order is checked too, because other cases pick Claude's card by its index 0.
    ASSERT_EQ(rig.page->cards().size(), 3);
    EXPECT_EQ(rig.page->cards()[0]->service(), UsageServiceID::claude);
    EXPECT_EQ(rig.page->cards()[1]->service(), UsageServiceID::chatgpt);
    EXPECT_EQ(rig.page->cards()[2]->service(), UsageServiceID::gemini);
    for (UsageCard *card : rig.page->cards())
        EXPECT_FALSE(card->compact());
    EXPECT_TRUE(rig.cardsEmpty());
    EXPECT_EQ(rig.page->resetLink()->text(), UsageTexts::resetLink());
    EXPECT_EQ(rig.page->resetLink()->accessibleDescription(),
              "Asks before clearing all counts and what Quelp learned");

    EXPECT_TRUE(rig.page->menuBarToggle()->isChecked());
    EXPECT_EQ(rig.page->note()->text(), UsageTexts::menuBarNote(true));
    rig.page->menuBarToggle()->click();
    EXPECT_FALSE(rig.prefs.showUsageInMenuBar());
    // The fallback given here is true, so false can come only from a value that was really stored.
    EXPECT_FALSE(rig.settings.value("showUsageInMenuBar", true).toBool()); // saved at once
    // The other direction: a change made outside the page has to reach the switch as well.
    rig.prefs.setShowUsageInMenuBar(true);
    EXPECT_TRUE(rig.page->menuBarToggle()->isChecked());

    rig.prefs.setPlayful(false);
    EXPECT_EQ(rig.page->note()->text(), UsageTexts::menuBarNote(false));
}

TEST(UsagePageWidget, CancelKeepsEverythingAndConfirmEmptiesAllCardsAtOnce) {
    PageRig rig;
    // Nine messages toward a learned limit of 10 is 90 %, past the 80 % warning, so there is a
    // sent alert for the reset to clear. ChatGPT gets a count without a limit.
    rig.learn(UsageServiceID::claude, 10, 9);
    rig.meter->recordMessage(UsageServiceID::chatgpt, rig.now);
    ASSERT_FALSE(rig.meter->alerts().sent.isEmpty());
    auto root = rig.show();
    EXPECT_FALSE(rig.cardsEmpty());

    QTest::mouseClick(rig.page->resetLink(), Qt::LeftButton);
    EXPECT_EQ(rig.asked, 1);
    // The question was asked once and refused, so neither the cards nor the meter's records may
    // change.
    EXPECT_FALSE(rig.cardsEmpty());
    EXPECT_FALSE(rig.meter->records().isEmpty());

    rig.answer = true;
    QTest::mouseClick(rig.page->resetLink(), Qt::LeftButton);
    EXPECT_EQ(rig.asked, 2);
    EXPECT_TRUE(rig.cardsEmpty());
    // The bar measures against the learned limit, so its absence shows that the limit was
    // forgotten along with the counts.
    EXPECT_TRUE(rig.page->cards()[0]->bars().isEmpty());
    EXPECT_FALSE(rig.page->resetProblem()->isVisible());
    EXPECT_TRUE(rig.meter->alerts().sent.isEmpty());

    // After a restart the counts stay gone and the file reads as fine.
    auto again = rig.makeMeter();
    EXPECT_EQ(again->loadResult(), "fine");
    EXPECT_TRUE(again->records().isEmpty());
}

TEST(UsagePageWidget, AFailedResetSaysSoAndKeepsTheCounts) {
    PageRig rig;
    rig.learn(UsageServiceID::claude, 10, 9);
    auto root = rig.show();
    // A copy, not a reference, so it still holds the old state when it is compared after the
    // failed reset.
    const UsageCardModel before = rig.page->cards()[0]->model();
    ASSERT_EQ(before.bars.size(), 1);
    // A whole save (as a fold makes), so that a copy exists for the reset to keep.
    UsageStore(UsageViewRig::path()).save(rig.meter->records());

    // The counts file's place is taken by a folder: the reset file cannot be written there.
    ASSERT_TRUE(QFile::remove(UsageViewRig::path()));
    // The file had to be removed first, since a folder can't be made where a file stands. The
    // inner folder keeps the outer one from being empty, so it can't be removed as an empty
    // directory.
    ASSERT_TRUE(QDir().mkpath(UsageViewRig::path() + "/blocked"));
    rig.answer = true;
    rig.page->askToReset();
    EXPECT_TRUE(rig.page->resetProblem()->isVisible());
    EXPECT_EQ(rig.page->resetProblem()->text(), UsageTexts::resetFailed());
    // A reset that can't be written must not take effect in memory either. Otherwise the page
    // would look empty now and the old counts could come back after a restart.
    EXPECT_EQ(rig.page->cards()[0]->model(), before);
    EXPECT_FALSE(rig.meter->records().isEmpty());
    EXPECT_FALSE(rig.meter->alerts().sent.isEmpty()); // the 80 % warning stays given
    // The copy is made beside the counts file before the reset is written, so its folder exists
    // although the reset failed.
    EXPECT_TRUE(QDir(QFileInfo(UsageViewRig::path()).absolutePath() + "/Usage backups").exists());

    // Once the place is free again the reset goes through and the note goes away.
    ASSERT_TRUE(QDir(UsageViewRig::path()).removeRecursively());
    // The same page tries again, which shows that a failure leaves neither the page nor the meter
    // stuck.
    rig.page->askToReset();
    EXPECT_FALSE(rig.page->resetProblem()->isVisible());
    EXPECT_TRUE(rig.cardsEmpty());
}

TEST(UsagePageWidget, TheConfirmationNamesWhatGoesAndCancelIsTheSafeAnswer) {
    UsageViewRig rig;
    auto root = rig.root([] { return new QWidget; }, 680);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "reset" : "cancel");
        QString title;
        QString message;
        QStringList buttons;
        // Has to be queued before the dialog opens, because confirmWithDialog() blocks until it is
        // answered. The timer fires inside the dialog's own event loop, reads its texts into the
        // variables above and then clicks a button.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            title = box->text();
            message = box->informativeText();
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text());
            // Pressing Enter without reading must keep the counts, so Cancel is the default
            // button.
            EXPECT_EQ(box->defaultButton()->text(), "Cancel");
            screenshot(box, QStringLiteral("UsageSettings-confirm-reset"));
            for (QAbstractButton *button : box->buttons())
                if (button->text() == (confirm ? "Reset counts" : "Cancel"))
                    button->click();
        });
        // Returns only after the queued click, so the texts checked below are filled in by then.
        // The result must be true for the reset button and false for Cancel.
        EXPECT_EQ(UsageSettings::confirmWithDialog(root.get()), confirm);
        EXPECT_EQ(title, "Reset all counts?");
        EXPECT_EQ(message, "Quelp will forget its counts for Claude, ChatGPT and Gemini, and "
                           "where you ran out before. This can't be undone.");
        // Two buttons and no more, checked by their text and not by their position.
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains("Reset counts"));
        EXPECT_TRUE(buttons.contains("Cancel"));
    }
}
