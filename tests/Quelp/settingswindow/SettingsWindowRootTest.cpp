#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/onboarding/OnboardingView.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"
#include "Quelp/settingswindow/AlertsSettings.h"
#include "Quelp/settingswindow/GeneralSettings.h"
#include "Quelp/settingswindow/PlayRow.h"
#include "Quelp/settingswindow/SettingsForm.h"
#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"
#include "Quelp/settingswindow/ShortcutRecorder.h"
#include "Quelp/settingswindow/TimePicker.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/windows/WindowManager.h"
#include "WimbleCore/alerts/AlertRulesWording.h"
#include "WimbleCore/alerts/AlertSignals.h"
#include "WimbleCore/base/AppID.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/StandInPlatform.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The program's own graph over the stand-in platform.
class SettingsWindowRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the store is opened, so each test starts from default settings, which
        // several of them check.
        TestEnv::resetHome();
        CompositionRoot::Setup setup;
        setup.store =
            std::make_unique<QSettings>(TestEnv::home() + "/prefs.ini", QSettings::IniFormat);
        setup.httpPort = TestEnv::freePort();
        setup.wsPort = TestEnv::freePort();
        root.buildServices(std::move(setup));
    }
    void TearDown() override { root.windows()->close(WindowManager::settingsId); }

    QWidget *open(SettingsTab tab) {
        root.windows()->openSettings(tab);
        // A requested page is shown on a later turn of the event loop, not within openSettings, so
        // events are processed before the window is handed back.
        QApplication::processEvents();
        QApplication::processEvents();
        return root.windows()->window(WindowManager::settingsId);
    }
    // Gives null both when there is no window and when it holds no Alerts page, so callers need
    // one check.
    AlertsSettings *alertsPage() {
        QWidget *window = open(SettingsTab::alerts);
        return window ? window->findChild<AlertsSettings *>() : nullptr;
    }

    // Declared before root, which keeps a reference into its bundle. Tests also reach through it
    // to change the platform while the graph is running.
    StandInPlatform standIns;
    CompositionRoot root{*standIns.bundle};
};

} // namespace

// The registry's "settings" window is the toolbar of pages, opened on a page and switched by
// later requests.
TEST_F(SettingsWindowRoot, theRegistryOpensTheToolbarOfPagesOnARequestedPage) {
    WindowManager &windows = *root.windows();
    QWidget *window = open(SettingsTab::general);
    ASSERT_NE(window, nullptr);
    auto *tabs = window->findChild<SettingsTabs *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->shown(), SettingsTab::general);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));

    windows.openSettings(SettingsTab::pasteGuard);
    QApplication::processEvents();
    EXPECT_EQ(windows.window(WindowManager::settingsId), window); // the same window
    EXPECT_EQ(tabs->shown(), SettingsTab::pasteGuard);
    // A request that names no page leaves the current one showing.
    windows.openSettings();
    QApplication::processEvents();
    EXPECT_EQ(tabs->shown(), SettingsTab::pasteGuard);
    EXPECT_EQ(root.settingsSelection()->tab(), SettingsTab::pasteGuard);
    // Every page is the page's own view; none holds a place any more.
    EXPECT_NE(tabs->page(SettingsTab::alerts)->findChild<AlertsSettings *>(nullptr), nullptr);
    EXPECT_NE(tabs->page(SettingsTab::instructions)->findChild<ShortcutRecorder *>(), nullptr);
    // Later tests take each page's scroll area to draw and measure its full column, so one without
    // it would fail there too.
    for (SettingsTab tab : allSettingsTabs)
        EXPECT_NE(tabs->page(tab)->findChild<QScrollArea *>(), nullptr)
            << rawValue(tab).toStdString();
}

// The pages are 680 × 600 below the toolbar at every text size: the window grows by the
// toolbar, whose labels follow the text size and all fit.
TEST_F(SettingsWindowRoot, thePagesKeepTheirSizeBelowAToolbarThatFollowsTheTextSize) {
    // The widths below are measured in the font, so they mean something only if one was found.
    expectFontResolved();
    Prefs &prefs = *root.prefs();
    double previous = 0;
    for (qint64 size : {0, 1, 2}) {
        SCOPED_TRACE(size);
        prefs.setTextSize(size);
        // The window stays open between passes, so from the second on the text size changes under
        // a live toolbar, which has to follow it.
        QWidget *window = open(SettingsTab::alerts);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        auto *tabs = window->findChild<SettingsTabs *>();
        ASSERT_NE(tabs, nullptr);
        for (SettingsTab tab : allSettingsTabs) {
            const QRect button = tabs->button(tab)->geometry();
            EXPECT_GE(button.left(), 0);
            EXPECT_LE(button.right(), window->width());
            const QFontMetrics metrics(tabs->button(tab)->font());
            // This form of boundingRect obeys line breaks and gives the width of the widest line;
            // measuring the text as a single line would ask too much of a button with two.
            EXPECT_GE(button.width(),
                      metrics.boundingRect(QRect(), 0, tabs->button(tab)->text()).width());
            // A label on two lines is still read as its title.
            EXPECT_EQ(tabs->button(tab)->accessibleName(), SettingsSelection::title(tab));
        }
        const QWidget *pages = tabs->page(SettingsTab::alerts)->parentWidget();
        EXPECT_EQ(pages->size(), QSize(680, 600));
        EXPECT_EQ(tabs->page(SettingsTab::alerts)->size(), QSize(680, 600));
        EXPECT_EQ(window->width(), 680);
        // The toolbar's height is wherever the pages begin: were that 60, the window would have to
        // be 660 high. Nothing else may add to the height.
        EXPECT_EQ(window->height(), pages->mapTo(window, QPoint(0, 0)).y() + 600);
        EXPECT_GT(pages->mapTo(window, QPoint(0, 0)).y(), 0);
        const double labelSize = tabs->button(SettingsTab::usage)->font().pointSizeF();
        // Strictly larger at each step, starting from 0, so two text sizes that look alike fail
        // here.
        EXPECT_GT(labelSize, previous);
        previous = labelSize;
        screenshot(window, QStringLiteral("settings-window-toolbar-%1").arg(sizeName(size)));
    }
}

// Every page in the window's fixed size, and each page's whole column, at every text size in
// both voices.
TEST_F(SettingsWindowRoot, everyPageAtEveryTextSizeInBothVoices) {
    expectFontResolved();
    Prefs &prefs = *root.prefs();
    for (bool playful : {true, false}) {
        for (qint64 size : {0, 1, 2}) {
            prefs.setPlayful(playful);
            prefs.setTextSize(size);
            // Two voices, three sizes and five pages, with two pictures each: 60 in all, taken
            // from one window that stays open.
            for (SettingsTab tab : allSettingsTabs) {
                QWidget *window = open(tab);
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(window->findChild<SettingsTabs *>()->page(tab)->size(), QSize(680, 600));
                const QString name =
                    QStringLiteral("settings-window-%1-%2-%3")
                        .arg(rawValue(tab), QLatin1String(sizeName(size)),
                             playful ? QStringLiteral("playful") : QStringLiteral("plain"));
                screenshot(window, name);
                auto *tabs = window->findChild<SettingsTabs *>();
                auto *form = tabs->page(tab)->findChild<QScrollArea *>();
                ASSERT_NE(form, nullptr);
                // The scroll area's inner widget is the full column, including what lies below the
                // visible part.
                screenshot(form->widget(), name + QStringLiteral("-whole"));
                // No wrapped text is cut: each label is as tall as its lines at its width.
                for (const QLabel *label : form->widget()->findChildren<QLabel *>()) {
                    // Visibility is asked relative to the column, so a label scrolled out of view
                    // still counts. Labels hidden on purpose are passed over, as their height need
                    // not match their text.
                    if (!label->isVisibleTo(form->widget()) || !label->wordWrap() ||
                        label->text().isEmpty())
                        continue;
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << name.toStdString() << ": " << label->text().toStdString();
                }
            }
        }
    }
}

// Check boxes grow with the text beside them.
// Where the desktop does not say when the user last gave input, the Alerts page says under the
// away switch what it then does, while the switch is on.
TEST_F(SettingsWindowRoot, theAlertsPageSaysWhenIdleTimeIsUnknown) {
    expectFontResolved();
    Prefs &prefs = *root.prefs();
    // Finds the label by its exact text, and finds it while hidden too, so the test can tell a
    // hidden note from one that was never made.
    const auto note = [&](AlertsSettings *page) -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == AlertRulesWording::awayUnknownExplanation)
                return label;
        return nullptr;
    };
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(note(page), nullptr);
    EXPECT_FALSE(note(page)->isVisible()) << "idle known";
    // Closed before the idle time is taken away, so the page is opened again under the new
    // condition.
    root.windows()->close(WindowManager::settingsId);

    // Empties the optional value: the desktop now gives no idle time at all, which is different
    // from an idle time of 0.
    standIns.idle->seconds.reset();
    for (qint64 size : {0, 1, 2}) {
        prefs.setTextSize(size);
        page = alertsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(note(page)->isVisible()) << "idle unknown, away-only on";
        auto *form = root.windows()
                         ->window(WindowManager::settingsId)
                         ->findChild<SettingsTabs *>()
                         ->page(SettingsTab::alerts)
                         ->findChild<QScrollArea *>();
        screenshot(
            form->widget(),
            QStringLiteral("settings-alerts-idle-unknown-%1").arg(QLatin1String(sizeName(size))));
    }
    // The page is still open, so the note has to go in answer to the changed setting alone.
    prefs.setAwayOnly(false);
    QApplication::processEvents();
    EXPECT_FALSE(note(page)->isVisible()) << "away-only off: nothing to explain";
}

TEST_F(SettingsWindowRoot, checkBoxesGrowWithTheTextSize) {
    Prefs &prefs = *root.prefs();
    QList<int> sides;
    for (qint64 size : {0, 1, 2}) {
        prefs.setTextSize(size);
        AlertsSettings *page = alertsPage();
        ASSERT_NE(page, nullptr);
        QCheckBox *box = page->toggle(QStringLiteral("Quiet time (no alerts at all)"));
        ASSERT_NE(box, nullptr);
        QStyleOptionButton option;
        // Copies the box's font, state and rectangle into the option, so the style works out the
        // indicator as it does when drawing this very box.
        option.initFrom(box);
        sides << box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).width();
    }
    EXPECT_LT(sides[0], sides[1]);
    EXPECT_LT(sides[1], sides[2]);
    // The largest must be about 1.30 to 1.60 times the smallest: an indicator of 20 pixels should
    // grow to between 26 and 32.
    EXPECT_NEAR(double(sides[2]) / sides[0], 1.45, 0.15);
}

TEST_F(SettingsWindowRoot, theAlertsPageWritesEverySettingAtOnce) {
    Prefs &prefs = *root.prefs();
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    // Pairs the words on a box with the preference it writes, so covering another switch takes one
    // more row in the table.
    struct Toggle {
        const char *text;
        bool (Prefs::*get)() const;
    };
    const Toggle toggles[] = {
        {"Claude, ChatGPT or Gemini has finished", &Prefs::doneAlerts},
        {"It's waiting for me (a question, or something to OK)", &Prefs::needsYouAlerts},
        {"Don't alert me about a chat I'm looking at", &Prefs::skipWhenLooking},
        {"The Claude and ChatGPT desktop apps on my computer", &Prefs::desktopAlerts},
        {"Quiet time (no alerts at all)", &Prefs::quietHoursEnabled},
    };
    for (const Toggle &t : toggles) {
        QCheckBox *box = page->toggle(QString::fromUtf8(t.text));
        ASSERT_NE(box, nullptr) << t.text;
        // Read from the preferences and not assumed, so the test holds whichever way a setting
        // starts out.
        const bool before = (prefs.*t.get)();
        EXPECT_EQ(box->isChecked(), before) << t.text;
        box->click();
        EXPECT_EQ((prefs.*t.get)(), !before) << t.text;
    }
    // The sound picker stores its raw value and plays nothing.
    page->soundPicker()->buttons()[1]->click();
    // The picker's buttons are found by position: 1 stores "standard", and 2, used below, stands
    // for "none".
    EXPECT_EQ(prefs.alertSound(), QStringLiteral("standard"));
    EXPECT_TRUE(standIns.sound->played.isEmpty());
    // A change made elsewhere shows on the page.
    prefs.setAlertSound(QStringLiteral("none"));
    EXPECT_TRUE(page->soundPicker()->buttons()[2]->isChecked());
    // The loop above has already flipped this setting, so it is set outright; the box must agree
    // at once, without a turn of the event loop.
    prefs.setDoneAlerts(true);
    EXPECT_TRUE(
        page->toggle(QStringLiteral("Claude, ChatGPT or Gemini has finished"))->isChecked());
}

// The field keeps what the next start loads: a whole number from 1 to a week, in the file as
// on the screen.
TEST_F(SettingsWindowRoot, theAwayMinutesFieldKeepsAWholeNumberFromOneToAWeek) {
    Prefs &prefs = *root.prefs();
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    QLineEdit *field = page->awayField();
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Minutes away"));
    struct Case {
        const char *typed;
        qint64 stored;
    };
    // The order matters for "letters": it isn't a number, so the 12 from the case before it stays.
    // Numbers out of range go to the nearest end: 0 and -4 become 1, and 20000 becomes 10080,
    // which is 7 × 24 × 60 minutes.
    const Case cases[] = {{"5", 5},  {"0", 1},         {"12", 12},       {"letters", 12},
                          {"-4", 1}, {"10080", 10080}, {"20000", 10080}, {"7", 7}};
    // A second view of the same file, to check what was stored apart from what the preferences
    // object says.
    QSettings file(TestEnv::home() + "/prefs.ini", QSettings::IniFormat);
    for (const Case &c : cases) {
        field->setText(QString::fromUtf8(c.typed));
        // Setting the text from code doesn't make a line edit report that editing has finished,
        // and that report is what stores the value.
        emit field->editingFinished();
        EXPECT_EQ(prefs.awayMinutes(), c.stored) << c.typed;
        // The field is rewritten in the user's locale after each entry, so a refused or corrected
        // number doesn't stay on screen; 10080 may gain a separator, as in "10,080".
        EXPECT_EQ(field->text(), QLocale().toString(c.stored)) << c.typed;
        file.sync();
        EXPECT_EQ(file.value(QStringLiteral("awayMinutes")).toLongLong(), c.stored) << c.typed;
        EXPECT_EQ(Settings::read(file, Settings::awayMinutes), c.stored) << c.typed;
    }
    // The largest number fits in the field at every text size.
    for (qint64 size : {0, 1, 2}) {
        prefs.setTextSize(size);
        QApplication::processEvents();
        // Measured in the locale's form, since a separator makes the number wider than its five
        // digits. Eight pixels of the field are kept out of the room for it.
        const int widest = field->fontMetrics().horizontalAdvance(QLocale().toString(10080));
        EXPECT_GE(field->width() - 8, widest) << size;
    }
    // The floor holds for a value stored from anywhere.
    prefs.setAwayMinutes(0);
    EXPECT_EQ(prefs.awayMinutes(), 1);
}

TEST_F(SettingsWindowRoot, quietTimePickersShowTheStoredTimesOnlyWhileOn) {
    Prefs &prefs = *root.prefs();
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->quietStart()->isVisible());
    page->toggle(QStringLiteral("Quiet time (no alerts at all)"))->click();
    EXPECT_TRUE(page->quietStart()->isVisible());
    EXPECT_EQ(page->quietStart()->edit()->time(), QTime(22, 0));
    EXPECT_EQ(page->quietEnd()->edit()->time(), QTime(7, 0));
    page->quietEnd()->edit()->setTime(QTime(7, 30));
    // Times are stored as minutes since midnight: 7:30 is 7 × 60 + 30 = 450, and the 22:00 start
    // is 1320.
    EXPECT_EQ(prefs.quietEnd(), 450);
    // Switching off only hides the pickers; the two times stay stored for when quiet time is
    // switched on again.
    page->toggle(QStringLiteral("Quiet time (no alerts at all)"))->click();
    EXPECT_FALSE(page->quietStart()->isVisible());
    EXPECT_EQ(prefs.quietStart(), 1320); // kept
    EXPECT_EQ(prefs.quietEnd(), 450);
}

// A signed build without a store page and without a paired phone: the set-up is not offered
// until the user says they have the app.
TEST_F(SettingsWindowRoot, thePhoneSectionOffersTheSetUpOnceTheUserHasTheApp) {
    Prefs &prefs = *root.prefs();
    int made = 0;
    AlertsSettings *page = nullptr;
    // The page is built directly in a root of its own, because the test has to supply its own
    // services. Most are left empty, and the page must work without them.
    WBRoot window(*root.lookKit(), [&]() -> QWidget * {
        AlertsSettings::Services services{
            prefs, *root.alerts(), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        services.phoneOffered = [] { return false; };
        // Counts how often the set-up view is asked for, to show that it is made late and not made
        // twice.
        services.phoneView = [&made](QWidget *within) -> QWidget * {
            ++made;
            return new QLabel(QStringLiteral("(phone set-up)"), within);
        };
        page = new AlertsSettings(std::move(services));
        return page;
    });
    window.resize(680, 600);
    window.show();
    QApplication::processEvents();
    // The box exists from the start and is merely hidden, so it can be looked up before it is
    // offered.
    QCheckBox *phone = page->toggle(QStringLiteral("Also send alerts to my phone"));
    ASSERT_NE(phone, nullptr);
    EXPECT_FALSE(phone->isVisible());
    EXPECT_TRUE(page->haveItButton()->isVisible());
    page->haveItButton()->click();
    EXPECT_TRUE(phone->isVisible());
    EXPECT_FALSE(page->haveItButton()->isVisible());
    EXPECT_EQ(made, 0); // the set-up view only once phone alerts are on
    phone->click();
    EXPECT_TRUE(prefs.phoneAlerts());
    // Null until phone alerts are first switched on, so it is checked before use.
    ASSERT_NE(page->phoneView(), nullptr);
    EXPECT_TRUE(page->phoneView()->isVisible());
    phone->click();
    // Switching off hides the view but keeps it: the pointer is still good, and the count below
    // stays at 1.
    EXPECT_FALSE(page->phoneView()->isVisible());
    EXPECT_EQ(made, 1);
}

TEST_F(SettingsWindowRoot, thePlayRowsAndTheTestAlert) {
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    QStringList names;
    // The rows are compared in the order they were added, which is also what makes index 2 below
    // the standard sound.
    for (PlayRow *row : page->findChildren<PlayRow *>())
        names << row->button()->accessibleName();
    EXPECT_EQ(names, (QStringList{"Play Frog: finished (ribbit)",
                                  "Play Frog: waiting for me (croak)", "Play Standard"}));
    // Compared as a difference, so notices posted while the page was opening don't matter.
    const qsizetype before = standIns.notifier->posted.size();
    page->findChildren<PlayRow *>()[2]->button()->click(); // the standard sound shows an alert
    EXPECT_EQ(standIns.notifier->posted.size(), before + 1);

    EXPECT_FALSE(page->phoneResult()->isVisible());
    page->testButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(page->phoneResult()->isVisible());
    EXPECT_EQ(page->phoneResult()->text(),
              QStringLiteral("Sent to this computer. Connect your phone to get alerts there too."));

    // A decided alert shows its explanation; quiet time shows its times.
    EXPECT_FALSE(page->rows().lastAlert);
    // Hands the alert centre a finished Claude Code session directly, as no hook or server is
    // involved here. The decision it makes is what brings up the last alert row.
    root.alerts()->handleClaudeCode(ClaudeCodeSignal{
        AlertKind::done,
        ClaudeCodeHook::fromJson(QJsonObject{{"session_id", "s1"}, {"cwd", "/work/shop"}}),
        0,
        {}});
    QApplication::processEvents();
    EXPECT_TRUE(page->rows().lastAlert);
    // Switched on only after the alert was decided, since quiet time would have a say in it; the
    // pictures then show the row and the times together.
    root.prefs()->setQuietHoursEnabled(true);
    screenshot(page->window(), QStringLiteral("settings-alerts-after-an-alert"));
    auto *form = page->findChild<QScrollArea *>();
    screenshot(form->widget(), QStringLiteral("settings-alerts-after-an-alert-whole"));
}

// No notification service on the bus: the page says so, as the tour does, and "Check again"
// finds one that has started since.
TEST_F(SettingsWindowRoot, noNotificationServiceIsSaidAndTheSafariCardNeedsSafari) {
    // Both conditions are set before the page is opened, so that its first look at the desktop
    // finds them.
    standIns.notifier->serverPresent = false;
    standIns.launcher->installed.insert(AppID::safari,
                                        AppLauncher::Location{{}, "/usr/bin/safari"});
    AlertsSettings *page = alertsPage();
    ASSERT_NE(page, nullptr);
    // The answer about the notification service may come after the page is shown, so the row is
    // waited for.
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->rows().switchedOff; }));
    EXPECT_FALSE(page->rows().checkingAlerts);
    EXPECT_TRUE(page->rows().safariCard);
    QLabel *path = nullptr;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        // On this desktop the alerts aren't switched off, there is just nothing to show them, so
        // wording that blames a setting must appear nowhere, not even in a hidden label.
        EXPECT_FALSE(label->text().contains(QStringLiteral("switched off for Quelp")));
        if (label->text().contains(QStringLiteral("No notification service answers")))
            path = label;
    }
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->isVisible());
    screenshot(page->window(), QStringLiteral("settings-alerts-no-notification-service"));
    QPushButton *again = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Check again"))
            again = button;
    ASSERT_NE(again, nullptr);
    // The service comes back before the click, so that the renewed check finds it.
    standIns.notifier->serverPresent = true;
    again->click();
    EXPECT_TRUE(TestEnv::waitFor([&] { return !page->rows().switchedOff; }));
    // The same label as before, now hidden: the page changes what it shows instead of being built
    // again.
    EXPECT_FALSE(path->isVisible());
}

// The tour's finish writes the autostart entry while the General page is open: the box shows it.
TEST_F(SettingsWindowRoot, theStartAtLoginBoxFollowsTheEntryTheTourWrites) {
    QWidget *window = open(SettingsTab::general);
    ASSERT_NE(window, nullptr);
    auto *page = window->findChild<GeneralSettings *>();
    ASSERT_NE(page, nullptr);
    QCheckBox *box = page->startAtLogin();
    EXPECT_FALSE(box->isChecked());
    // The stored choice is already on while the box is off: the box shows whether the entry
    // exists, not what was chosen.
    ASSERT_TRUE(root.prefs()->startAtLoginChoice()); // the tour's default
    root.windows()->openOnboarding();
    auto *view = root.windows()->window(WindowManager::onboardingId)->findChild<OnboardingView *>();
    ASSERT_NE(view, nullptr);
    // Three clicks walk the tour to its end, and the last one finishes it, which is what writes
    // the entry.
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton); // "All done"
    ASSERT_TRUE(root.prefs()->onboardingDone());
    EXPECT_EQ(standIns.login->status(), LoginItemService::Status::enabled);
    // The General page was open all along, so the box must have been told of the change; opening
    // it again would not prove that.
    EXPECT_TRUE(box->isChecked());
    // TearDown closes just the settings window, so the tour's window is closed here.
    root.windows()->close(WindowManager::onboardingId);
}
