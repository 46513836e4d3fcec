// The welcome tour's window content, offscreen: walking it, its motion, its voices, the alerts
// step's cards over a permission state the test sets, the browser step's question, and
// screenshots of every step.
#include "Quelp/alerts/notes/SettingsNote.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/DesktopGuide.h"
#include "Quelp/look/ToggleBlock.h"
#include "Quelp/onboarding/AlertsStep.h"
#include "Quelp/onboarding/BrowserConnectCard.h"
#include "Quelp/onboarding/BrowserStep.h"
#include "Quelp/onboarding/OnboardingView.h"
#include "Quelp/onboarding/StepHeader.h"
#include "Quelp/onboarding/TourTexts.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"
#include "Quelp/usage/views/UsageIntro.h"
#include "WimbleCore/phone/PhoneComingSoon.h"
#include "tests/Quelp/look/LookRig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

namespace {

// A stand-in for the phone set-up, which has its own tests: only whether it is shown matters.
QWidget *phoneStandIn(QWidget *parent) {
    auto *made = new QLabel(QStringLiteral("(the phone set-up)"), parent);
    // The name tells this label apart from the tour's other labels when the children are searched.
    made->setObjectName(QStringLiteral("phoneSetup"));
    return made;
}

// Where each control the user can click sits in the window, by its kind and text (a second
// control of the same name counts on).
QMap<QString, QRect> controlPlaces(const QWidget *within) {
    // Reads positions as they are now, so the caller must let the layout settle first.
    QMap<QString, QRect> places;
    for (const QAbstractButton *button : within->findChildren<QAbstractButton *>()) {
        // Asks whether the button would show with its window open, so controls in a folded part
        // are left out while those scrolled out of view still count.
        if (!button->isVisibleTo(within->window()))
            continue;
        // Gives keys such as "WBButton Try again". The class name keeps a button and a switch with
        // the same words apart.
        QString key =
            QLatin1String(button->metaObject()->className()) + QLatin1Char(' ') + button->text();
        // A second control of the same name gets one plus sign and a third gets two, in the order
        // the children are found.
        while (places.contains(key))
            key += QLatin1Char('+');
        // The place is taken relative to the window, so a move of any parent shows up as well as a
        // move of the button; the size shows growth.
        places[key] = QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size());
    }
    return places;
}

// Collects the labels' text as it was set, so rich text comes back with its tags.
QStringList labelTexts(const QWidget *within) {
    QStringList texts;
    for (const QLabel *label : within->findChildren<QLabel *>())
        if (label->isVisibleTo(within->window()))
            texts << label->text();
    return texts;
}

bool showsText(const QWidget *within, const QString &text) {
    // A part of a label is enough, so a heading is found even where other words surround it.
    for (const QString &shown : labelTexts(within))
        if (shown.contains(text))
            return true;
    return false;
}

} // namespace

// Holds the answers the tour asks for as plain fields. The services' callbacks read these fields
// when they are called, so a test can change one and open the tour again without wiring anything
// anew.
class Tour : public ::testing::Test {
protected:
    Tour() {
        // Starts each test with the browser question unanswered, which is the state in which the
        // default browser may be preselected.
        rig.prefs.setBrowserChoice(QString());
        services.prefs = &rig.prefs;
        services.permissions = &permissions;
        services.desktopSettings = &settings;
        services.accessibilityExplainer = [this](QWidget *parent) -> QWidget * {
            return new AccessibilityExplainer(
                DesktopGuide::forDesktop(settings), [] { return false; }, settings, parent);
        };
        services.phoneOffered = [this] { return phoneOffered; };
        services.phoneView = phoneStandIn;
        services.usageIntro = [](QWidget *parent) -> QWidget * { return new UsageIntro(parent); };
        services.browserCard = [this](BrowserKind browser, QWidget *parent) -> QWidget * {
            BrowserCardSources sources;
            // Fixed as not connected, so a waiting card in these tests comes from pending alone.
            sources.state = [](BrowserKind) { return BrowserSetupState::notConnected; };
            sources.testBuild = [this] { return testBuild; };
            sources.storeLink = [this] { return storeLink; };
            // Does what the real connect would mean for the card: the browser becomes pending and
            // its wait starts now.
            sources.connect = [this](BrowserKind kind) {
                connects << kind;
                pending.insert(rawValue(kind));
                since[rawValue(kind)] = now;
            };
            sources.pending = [this] { return pending; };
            sources.pendingSince = [this] { return since; };
            sources.clock = [this] { return now; };
            // The step sees this as a plain QWidget. The tests cast it back with static_cast,
            // which holds because this factory makes no other kind of card.
            return new BrowserConnectCard(browser, false, sources, parent);
        };
        services.safariHere = [this] { return safariHere; };
        services.defaultBrowser = [this] { return defaultBrowser; };
        services.refreshSafari = [this] { ++safariAsked; };
    }

    // Opens the tour straight at a page and points view at the newest one. An earlier root may
    // still be open, but view and step() no longer refer to it.
    std::unique_ptr<WBRoot> open(int page = 0) {
        auto root = rig.root([this, page] {
            view = new OnboardingView(rig.prefs, OnboardingView::steps(services), page,
                                      [this] { ++finished; });
            return view;
        });
        return root;
    }

    // Gives null when the current step is of another class, so asserting on it also checks which
    // page is shown.
    template <class Step> Step *step() const { return qobject_cast<Step *>(view->step()); }

    LookRig rig;
    FakePermissions permissions;
    FakeDesktopSettings settings{DesktopKind::gnome};
    // Holds pointers to the prefs, the permissions and the settings declared above it, so those
    // are destroyed after it.
    TourServices services;
    bool phoneOffered = true;
    bool safariHere = false;
    QString defaultBrowser;
    int safariAsked = 0;
    QList<BrowserKind> connects;
    bool testBuild = true;
    bool storeLink = false;
    QSet<QString> pending;
    QMap<QString, QDateTime> since;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
    OnboardingView *view = nullptr;
    int finished = 0;
};

TEST_F(Tour, WalksForwardAndBackAndFinishesOnTheLastPage) {
    auto root = open();
    EXPECT_EQ(view->size(), QSize(680, 720));
    ASSERT_TRUE(step<AlertsStep>());
    EXPECT_FALSE(view->backButton()->isVisible());
    EXPECT_EQ(view->progress()->accessibleName(), QStringLiteral("Step 1 of 3"));

    // Return acts like Next, wherever the focus is.
    view->skipButton()->setFocus();
    // The key goes to Skip, which has the focus, and the tour must still move on.
    QTest::keyClick(view->skipButton(), Qt::Key_Return);
    ASSERT_TRUE(step<BrowserStep>());
    EXPECT_TRUE(view->backButton()->isVisible());
    EXPECT_EQ(view->progress()->accessibleName(), QStringLiteral("Step 2 of 3"));

    // From here the walk is back from page 1 to 0, Skip to page 1, then Next to page 2: away from
    // the last page, Skip and Next lead to the same place.
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    ASSERT_TRUE(step<AlertsStep>());
    QTest::mouseClick(view->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(step<BrowserStep>());
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(view->page(), 2);
    EXPECT_EQ(view->skipButton()->text(), QStringLiteral("Skip for now"));
    EXPECT_EQ(view->nextButton()->text(), QStringLiteral("All done"));
    // The last page is known by the usage introduction inside it.
    EXPECT_TRUE(view->step()->findChild<UsageIntro *>());
    // Walking through the pages, by Skip or by Next, must not count as finishing.
    EXPECT_EQ(finished, 0);

    // Skipping the last step finishes exactly like "All done", and stays on the page.
    QTest::mouseClick(view->skipButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    // The callback runs for each press, so whoever passes it in has to bear a second call.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(view->page(), 2);
}

TEST_F(Tour, SlidesAndFadesTheNewStepInUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        DesktopLook look = LookRig::compositing();
        look.reduceMotion = reduced;
        // Set before the tour opens, so the page change below already follows it.
        rig.desktop.setLook(look);
        auto root = open();
        // A QPointer turns null when its widget is deleted, which is how the test can tell that
        // the old step is really gone and not just hidden.
        const QPointer<QWidget> old = view->step();
        QTest::mouseClick(view->nextButton(), Qt::LeftButton);
        // The new step is the current one as soon as the click returns, even while the old one is
        // still fading.
        QWidget *shown = view->step();
        if (reduced) {
            EXPECT_EQ(view->slide(), 0);
            EXPECT_EQ(shown->graphicsEffect(), nullptr);
            // Either is right here: the old step may be deleted already, or be hidden and wait for
            // its deletion.
            EXPECT_TRUE(!old || !old->isVisible()) << "the old step goes at once";
            continue;
        }
        // The old step moves on to the right while it fades out, and is gone afterwards.
        ASSERT_TRUE(old);
        EXPECT_TRUE(old->isVisible());
        ASSERT_TRUE(qobject_cast<QGraphicsOpacityEffect *>(old->graphicsEffect()));
        // The slide starts at some distance up to slideDistance and runs down to 0, so 0 is also
        // the sign that the movement is over.
        EXPECT_GT(view->slide(), 0);
        EXPECT_LE(view->slide(), OnboardingView::slideDistance);
        ASSERT_TRUE(qobject_cast<QGraphicsOpacityEffect *>(shown->graphicsEffect()));
        EXPECT_LT(static_cast<QGraphicsOpacityEffect *>(shown->graphicsEffect())->opacity(), 1.0);
        // A picture a little way in (a busy machine may show a later moment).
        QTest::qWait(80);
        screenshot(root.get(), QStringLiteral("tour-page-change-under-way"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return view->slide() == 0; }, 2000));
        // The opacity effect has to be taken off at the end, not left at full opacity, so that the
        // step is drawn directly again.
        EXPECT_TRUE(TestEnv::waitFor([&] { return shown->graphicsEffect() == nullptr; }, 2000));
        EXPECT_TRUE(TestEnv::waitFor([&] { return old.isNull(); }, 2000));
    }
}

TEST_F(Tour, TheVoiceAndTheTextSizeChangeWhileItIsOpen) {
    auto root = open();
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    const StepHeader *header = view->step()->findChild<StepHeader *>();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->showsFrog());
    EXPECT_TRUE(showsText(view, TourTexts::browserHeading(true).title));

    rig.prefs.setPlayful(false);
    QApplication::processEvents();
    // Looked up again because a change of voice may build the step's content anew, which would
    // leave the earlier pointer dangling.
    header = view->step()->findChild<StepHeader *>();
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->showsFrog());
    EXPECT_TRUE(showsText(view, TourTexts::browserHeading(false).title));
    // The old heading must be gone as well, or both voices could stand on the page together.
    EXPECT_FALSE(showsText(view, TourTexts::browserHeading(true).title));
    // The change of voice must not throw the user back to the first page.
    EXPECT_EQ(view->page(), 1);

    const double before = view->nextButton()->font().pointSizeF();
    rig.prefs.setTextSize(2);
    QApplication::processEvents();
    EXPECT_GT(view->nextButton()->font().pointSizeF(), before);
    EXPECT_EQ(view->size(), QSize(680, 720));
    // The long step scrolls inside the fixed frame.
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    QApplication::processEvents();
    // A maximum above 0 means that the step is taller than the space it is shown in; at the
    // largest text the window keeps its size and the content scrolls.
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->maximum(), 0);
}

// "Turn on alerts" asks the notification server again; it opens no settings page, since none
// brings back a service that does not answer, and the line beside it promises none.
TEST_F(Tour, PermissionCardFollowsTheAnswerAndTurnOnAsksAgain) {
    auto root = open();
    AlertsStep *alerts = step<AlertsStep>();
    ASSERT_TRUE(alerts);
    // At least one, since how often the step asks while it opens is not part of the rule.
    EXPECT_GE(permissions.refreshes, 1) << "asked again when shown";

    struct Case {
        const char *name;
        std::optional<bool> allowed;
        bool button;
        bool opensSettings;
    };
    const Case cases[] = {
        {"undecided", std::nullopt, true, false},
        {"allowed", true, false, false},
        {"no notification service", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permissions.set(c.allowed, false);
        const TourTexts::PermissionLine line =
            TourTexts::permissionLine(c.allowed, DesktopGuide::forDesktop(settings));
        // The line marks its bold words with ** and the label shows them with HTML tags, so both
        // must have them or neither.
        EXPECT_EQ(alerts->permissionText()->text().contains(QStringLiteral("<b>")),
                  line.text.contains(QStringLiteral("**")));
        // Compares the words before the first **, or the whole line when it has none. They are
        // escaped because the label's text is HTML.
        EXPECT_TRUE(alerts->permissionText()->text().contains(
            line.text.section(QStringLiteral("**"), 0, 0).toHtmlEscaped()));
        EXPECT_FALSE(line.text.contains(QStringLiteral("switched off")));
        EXPECT_EQ(alerts->turnOnButton()->isVisible(), c.button);
        EXPECT_EQ(alerts->onLabel()->isVisible(), !c.button);
        // When alerts are allowed, the "On" label stands in the button's place and there is
        // nothing to click, so the rest of the round is left out.
        if (!c.button) {
            EXPECT_EQ(alerts->onLabel()->accessibleName(), QStringLiteral("Alerts are on"));
            continue;
        }
        // Read after the permission was set, so the check below counts the click's one refresh and
        // nothing earlier.
        const int refreshes = permissions.refreshes;
        settings.opened.clear();
        QTest::mouseClick(alerts->turnOnButton(), Qt::LeftButton);
        EXPECT_EQ(permissions.refreshes, refreshes + 1);
        EXPECT_EQ(settings.opened, c.opensSettings
                                       ? QList<SettingsPlace>{SettingsPlace::appNotifications}
                                       : QList<SettingsPlace>{});
    }

    // Allowed, with what alerts say hidden: the note below the row, with the "On" label.
    permissions.set(true, true);
    const QList<SettingsNote *> notes = alerts->findChildren<SettingsNote *>();
    // Stops here unless there are exactly two notes, as the checks below tell them apart by index.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0]->showing());
    EXPECT_FALSE(notes[1]->showing());
    EXPECT_TRUE(notes[0]->refreshing()) << "its 3-second refresh runs while it is shown";
    // Once laid out, the note is as tall as its wrapped words need.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return notes[0]->height() >= notes[0]->heightForWidth(notes[0]->width()); }));
    QWidget *whole = view->scrollArea()->widget();
    // The card around the note has to grow with it: its height must reach the note's lower edge, y
    // plus height, or the last words would be cut off.
    EXPECT_TRUE(TestEnv::waitFor([&] {
        QApplication::processEvents();
        return notes[0]->parentWidget()->height() >= notes[0]->y() + notes[0]->height();
    }));
    QTest::qWait(50);
    screenshot(whole, QStringLiteral("tour-step1-alerts-on-previews-hidden"));
}

TEST_F(Tour, SwitchesWriteTheirSettingsAndShowWhatTheyTurnOn) {
    // Every switch gets a known position before the tour opens, so each click below has one
    // expected result.
    rig.prefs.setStartAtLoginChoice(true);
    rig.prefs.setDesktopAlerts(true);
    rig.prefs.setPhoneAlerts(false);
    rig.prefs.setAwayOnly(true);
    rig.prefs.setAwayMinutes(5);
    auto root = open();
    AlertsStep *alerts = step<AlertsStep>();
    ASSERT_TRUE(alerts);

    // Start at login: only the choice is stored.
    EXPECT_EQ(alerts->startAtLogin()->box()->accessibleDescription(),
              QStringLiteral("Switch off if you'd rather open Quelp yourself"));
    // Clicks the words under the switch, not its box: they must flip it too, here from on to off.
    QTest::mouseClick(alerts->startAtLogin()->detail(), Qt::LeftButton);
    EXPECT_FALSE(rig.prefs.startAtLoginChoice());

    // The desktop apps: the explainer goes with the switch.
    ASSERT_TRUE(alerts->explainer());
    EXPECT_TRUE(alerts->explainer()->isVisible());
    alerts->desktopApps()->box()->click();
    EXPECT_FALSE(rig.prefs.desktopAlerts());
    // The explainer is hidden, not removed, so it can come back with the switch.
    EXPECT_FALSE(alerts->explainer()->isVisible());

    // The phone: the caption, then the set-up under the switch, and the setting with it.
    ASSERT_TRUE(alerts->phone());
    EXPECT_EQ(alerts->phone()->detail()->text(), TourTexts::phoneCaption(true, 5));
    // The set-up is not built until the phone is first switched on. After that it is kept and just
    // hidden, as the check after the second click shows.
    EXPECT_FALSE(alerts->phoneSetup());
    alerts->phone()->box()->click();
    EXPECT_TRUE(rig.prefs.phoneAlerts());
    ASSERT_TRUE(alerts->phoneSetup());
    EXPECT_TRUE(alerts->phoneSetup()->isVisible());
    alerts->phone()->box()->click();
    EXPECT_FALSE(rig.prefs.phoneAlerts());
    EXPECT_FALSE(alerts->phoneSetup()->isVisible());
    rig.prefs.setAwayMinutes(1);
    // The caption follows the setting at once, without the step being opened again.
    EXPECT_EQ(alerts->phone()->detail()->text(), TourTexts::phoneCaption(true, 1));

    // A pairing made elsewhere switches the phone on: shown at once, and on arrival next time.
    rig.prefs.setPhoneAlerts(true);
    EXPECT_TRUE(alerts->phone()->box()->isChecked());
    EXPECT_TRUE(alerts->phoneSetup()->isVisible());
    // A second tour opens while the first is still there. From here step() means the new one,
    // while alerts still points at the first.
    auto again = open();
    ASSERT_TRUE(step<AlertsStep>()->phoneSetup());
    EXPECT_TRUE(step<AlertsStep>()->phoneSetup()->isVisible());
}

TEST_F(Tour, WithoutPhoneSetUpThePhoneCardSaysItIsComing) {
    phoneOffered = false;
    for (const bool playful : {true, false}) {
        rig.prefs.setPlayful(playful);
        auto root = open();
        AlertsStep *alerts = step<AlertsStep>();
        ASSERT_TRUE(alerts);
        // The step has either the phone switch or the coming-soon card; the accessor of the one
        // that is missing gives null.
        EXPECT_FALSE(alerts->phone());
        ASSERT_TRUE(alerts->comingSoon());
        EXPECT_EQ(alerts->comingSoon()->accessibleName(), PhoneComingSoon::title());
        // The card's words depend on the voice, so each round looks for the text of its own.
        EXPECT_TRUE(showsText(alerts, PhoneComingSoon::text(playful)));
    }
}

// The browser picker's segments show where the keyboard is: a focused segment draws a ring
// that an unfocused one lacks, chosen or not.
TEST_F(Tour, TheBrowserPickersSegmentsShowTheKeyboardFocus) {
    defaultBrowser = QStringLiteral("chrome");
    auto root = open(1);
    BrowserStep *browsers = step<BrowserStep>();
    ASSERT_TRUE(browsers);
    // A widget gets the keyboard focus when its window is the active one, so without this the
    // focused picture could look like the plain one.
    root->activateWindow();
    for (QAbstractButton *segment : browsers->picker()->buttons()) {
        SCOPED_TRACE(segment->text().toStdString());
        EXPECT_NE(segment->focusPolicy() & Qt::TabFocus, 0);
        // Takes the focus away first, so the picture to compare with can't already hold a ring.
        segment->clearFocus();
        QApplication::processEvents();
        const QImage plain = segment->grab().toImage();
        // The reason is given as the Tab key, since a control may draw its ring for keyboard focus
        // and not for a click.
        segment->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage focused = segment->grab().toImage();
        // Comparing whole pictures asks for a visible difference without fixing how the ring
        // looks.
        EXPECT_NE(plain, focused) << "no focus ring";
    }
    browsers->picker()->buttons()[0]->setFocus(Qt::TabFocusReason);
    screenshot(browsers->picker(), QStringLiteral("tour-browser-picker-focus"));
}

TEST_F(Tour, BrowserStepOffersWhatExistsAndPreselectsTheDefaultOnce) {
    defaultBrowser = QStringLiteral("chrome");
    auto root = open(1);
    BrowserStep *browsers = step<BrowserStep>();
    ASSERT_TRUE(browsers);
    ASSERT_EQ(browsers->picker()->buttons().size(), 2);
    EXPECT_EQ(browsers->picker()->buttons()[0]->text(), QStringLiteral("Chrome"));
    EXPECT_EQ(browsers->picker()->buttons()[1]->text(), QStringLiteral("Neither"));
    // The default is written to the settings when the step opens, not merely shown as selected.
    EXPECT_EQ(rig.prefs.browserChoice(), QStringLiteral("chrome"));
    EXPECT_EQ(browsers->picker()->value(), QStringLiteral("chrome"));
    ASSERT_EQ(browsers->cards().size(), 1);
    EXPECT_EQ(static_cast<BrowserConnectCard *>(browsers->cards()[0])->browser(),
              BrowserKind::chrome);
    EXPECT_EQ(safariAsked, 0) << "no Safari to ask";

    // The user's own answer is kept, "none" included, when the step comes again.
    QTest::mouseClick(browsers->picker()->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(rig.prefs.browserChoice(), QStringLiteral("none"));
    EXPECT_TRUE(browsers->cards().isEmpty());
    EXPECT_EQ(browsers->note()->text(), TourTexts::noBrowserNote(true));
    // Going on and back brings the step up again while Chrome is still the default browser. The
    // stored "none" counts as an answer, so it stays.
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(rig.prefs.browserChoice(), QStringLiteral("none"));

    // With a Safari here, "Both" shows Safari's card above Chrome's.
    safariHere = true;
    defaultBrowser.clear();
    rig.prefs.setBrowserChoice(QString());
    auto withSafari = open(1);
    browsers = step<BrowserStep>();
    EXPECT_EQ(browsers->note()->text(), TourTexts::chooseBrowserNote());
    EXPECT_TRUE(browsers->note()->isVisible());
    // Without a default browser nothing is preselected, so the setting stays empty and the note
    // asks the user to choose.
    EXPECT_EQ(rig.prefs.browserChoice(), QString());
    EXPECT_EQ(safariAsked, 1);
    ASSERT_EQ(browsers->picker()->buttons().size(), 4);
    // With a Safari the order is Safari, Chrome, Both, Neither, so index 2 is Both.
    QTest::mouseClick(browsers->picker()->buttons()[2], Qt::LeftButton);
    ASSERT_EQ(browsers->cards().size(), 2);
    EXPECT_EQ(static_cast<BrowserConnectCard *>(browsers->cards()[0])->browser(),
              BrowserKind::safari);
    EXPECT_EQ(static_cast<BrowserConnectCard *>(browsers->cards()[1])->browser(),
              BrowserKind::chrome);
    EXPECT_FALSE(browsers->note()->isVisible());
}

// The checklist comes after 20 s of waiting, while the user may be about to click: every
// control already on the step stays where it was, for each kind of Chrome build and text size.
TEST_F(Tour, TheBrowserCardsControlsStayPutWhenTheChecklistAppears) {
    struct Case {
        const char *name;
        bool testBuild;
        bool storeLink;
    };
    const Case cases[] = {{"test-build", true, false}, {"store", false, true}};
    // Keeps the first moment, since each round moves now ahead and has to come back to it.
    const QDateTime start = now;
    rig.prefs.setBrowserChoice(QStringLiteral("chrome"));
    for (const Case &build : cases) {
        for (qint64 size : {0, 1, 2}) {
            SCOPED_TRACE(std::string(build.name) + " " + sizeName(size));
            rig.prefs.setTextSize(size);
            testBuild = build.testBuild;
            storeLink = build.storeLink;
            // The round before left Chrome pending with its old time. Without clearing both, the
            // new card would open already waiting, before the first positions are taken.
            pending.clear();
            since.clear();
            now = start;
            auto root = open(1);
            BrowserStep *browsers = step<BrowserStep>();
            ASSERT_TRUE(browsers);
            ASSERT_EQ(browsers->cards().size(), 1);
            auto *card = static_cast<BrowserConnectCard *>(browsers->cards()[0]);
            card->connectBrowser();
            // Lets the card finish its change to waiting, so that this change isn't counted as
            // movement later.
            QApplication::processEvents();
            ASSERT_EQ(card->model().status, CardStatus::waiting);
            const QString name = QStringLiteral("tour-browser-checklist-%1-%2")
                                     .arg(QLatin1String(build.name), QLatin1String(sizeName(size)));
            screenshot(root.get(), name + QStringLiteral("-before"));
            const QMap<QString, QRect> before = controlPlaces(root.get());

            // One second past the 20 s limit, which is enough for the next tick to bring the
            // checklist.
            now = start.addSecs(21);
            card->tick();
            QApplication::processEvents();
            ASSERT_TRUE(card->model().checklist);
            screenshot(root.get(), name + QStringLiteral("-after"));
            // The second picture takes the whole scrolled content, as the checklist may lie below
            // the part the window shows.
            screenshot(view->scrollArea()->widget(), name + QStringLiteral("-after-whole"));
            const QMap<QString, QRect> after = controlPlaces(root.get());
            // Proves that the checklist brought its own button, so the comparison below isn't made
            // between two equal states.
            EXPECT_TRUE(after.contains(QStringLiteral("WBButton Try again")));
            // Goes through the controls from before: new ones may appear, but each earlier one
            // must still exist under the same key with the same place and size.
            for (auto place = before.cbegin(); place != before.cend(); ++place) {
                ASSERT_TRUE(after.contains(place.key())) << place.key().toStdString();
                const QRect moved = after.value(place.key());
                EXPECT_EQ(moved, place.value())
                    << place.key().toStdString() << " went from y " << place.value().y() << " to y "
                    << moved.y() << ", x " << place.value().x() << " to x " << moved.x();
            }
        }
    }
}

TEST_F(Tour, ScreenshotsOfEveryStepInBothVoicesAtEveryTextSize) {
    expectFontResolved();
    // With no notification service the permission card shows its longest advice and its button,
    // the fullest form of the first step.
    permissions.set(false, false);
    rig.prefs.setBrowserChoice(QStringLiteral("chrome"));
    // Two voices, three sizes and three pages make 18 openings, each pictured once as the window
    // and once as the whole step.
    for (const bool playful : {true, false}) {
        rig.prefs.setPlayful(playful);
        for (qint64 size : {0, 1, 2}) {
            rig.prefs.setTextSize(size);
            for (int page : {0, 1, 2}) {
                // Opened anew for each picture, after voice and size are set, so nothing carries
                // over from the page before.
                auto root = open(page);
                const QString name =
                    QStringLiteral("tour-step%1-%2-%3")
                        .arg(page + 1)
                        .arg(QLatin1String(sizeName(size)),
                             playful ? QStringLiteral("playful") : QStringLiteral("plain"));
                const QImage frame = screenshot(root.get(), name);
                // The picture is in device pixels, so its size is divided by the pixel ratio: at a
                // ratio of 2, 1360 by 1440 comes back to 680 by 720.
                EXPECT_EQ(frame.size() / frame.devicePixelRatio(), QSize(680, 720));
                // The whole step, as it scrolls.
                screenshot(view->scrollArea()->widget(), name + QStringLiteral("-whole"));
            }
        }
    }
}
