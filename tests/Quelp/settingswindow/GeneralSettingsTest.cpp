/*
 * Tests starting at login, the general settings page and its last-heard text. LaunchAtLoginToggle
 * runs over a fake login item, so a refusal can be set up at will, while GeneralPage runs the
 * widget over an autostart entry and a Claude Code settings file on disk. A click goes from a
 * button through the page into a service, and the tests then read both the widget and the file or
 * preference behind it, since the two have to agree.
 */
#include "Quelp/settingswindow/GeneralSettings.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/platform/autostart/XdgAutostart.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/LaunchAtLoginToggle.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// prefs is built from settings, so settings has to stay declared first: members are initialised in
// the order of their declaration and destroyed in reverse.
struct PrefsFile {
    QSettings settings{TestEnv::home() + QStringLiteral("/general.ini"), QSettings::IniFormat};
    Prefs prefs{settings};
};

} // namespace

// The toggle ends on what the system holds, and the stored choice with it.
TEST(LaunchAtLoginToggle, theToggleAndTheChoiceEndOnTheRealState) {
    struct Case {
        const char *name;
        bool wish;
        bool fails;
        bool selfTest;
        bool shown;
        bool choice;
        bool registered;
    };
    // Outside a self-test a refusal wins over the wish: wish true with a failure ends with the
    // toggle off, false stored and nothing registered. In a self-test the login item is left
    // alone, so the same failure has no effect and both the toggle and the stored choice follow
    // the wish, while registered stays false.
    const Case cases[] = {
        {"on", true, false, false, true, true, true},
        {"on, refused", true, true, false, false, false, false},
        {"on in a self-test leaves the entry alone", true, false, true, true, true, false},
        {"refused in a self-test keeps the wish", true, true, true, true, true, false},
    };
    for (const Case &c : cases) {
        PrefsFile file;
        // The stored choice starts as the opposite of the expected one, so the check below passes
        // only if change() really wrote it.
        file.prefs.setStartAtLoginChoice(!c.choice);
        FakeLoginItem login;
        if (c.fails)
            login.failure = QStringLiteral("no");
        LaunchAtLoginToggle chain(login, file.prefs, c.selfTest);
        EXPECT_EQ(chain.change(c.wish), c.shown) << c.name;
        EXPECT_EQ(file.prefs.startAtLoginChoice(), c.choice) << c.name;
        EXPECT_EQ(LoginItem::enabled(login), c.registered) << c.name;
    }
}

TEST(LaunchAtLoginToggle, startsFromTheRealStateNotTheStoredChoice) {
    PrefsFile file;
    file.prefs.setStartAtLoginChoice(false);
    FakeLoginItem login;
    login.current = LoginItemService::Status::enabled;
    // The stored choice says false and the system says enabled; initial() has to side with the
    // system.
    EXPECT_TRUE(LaunchAtLoginToggle(login, file.prefs, false).initial());

    // Off unregisters, stores false and stays off.
    LaunchAtLoginToggle chain(login, file.prefs, false);
    EXPECT_FALSE(chain.change(false));
    EXPECT_EQ(login.unregisters, 1);
    EXPECT_FALSE(file.prefs.startAtLoginChoice());
}

// The page over the real autostart entry and Claude Code's real settings file in the temporary
// home.
class GeneralPage : public ::testing::Test {
protected:
    GeneralPage()
        : autostart(QStringLiteral("/usr/bin/quelp")),
          page(GeneralSettings::Services{file.prefs, claude, autostart, nullptr, nullptr,
                                         [this] { ++tours; }, false}) {
        page.resize(680, 560);
        page.show();
        QApplication::processEvents();
    }
    // page is declared last because it is built from the members above it and its callback
    // increments tours. Declaration order, not the order of the initialiser list, decides
    // construction, and it also means that page is destroyed before the services it was given.
    PrefsFile file;
    ClaudeCodeConnector claude;
    XdgAutostart autostart;
    int tours = 0;
    GeneralSettings page;
};

TEST_F(GeneralPage, startAtLoginWritesAndRemovesTheAutostartEntry) {
    const QString entry = QDir::homePath() + QStringLiteral("/.config/autostart/quelp.desktop");
    EXPECT_EQ(page.startAtLogin()->accessibleName(),
              QStringLiteral("Start Quelp when I turn on my computer"));
    EXPECT_FALSE(page.startAtLogin()->isChecked());
    page.startAtLogin()->click();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(page.startAtLogin()->isChecked());
    EXPECT_TRUE(file.prefs.startAtLoginChoice());
    page.startAtLogin()->click();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(page.startAtLogin()->isChecked());
    EXPECT_FALSE(file.prefs.startAtLoginChoice());
}

TEST_F(GeneralPage, connectsAndDisconnectsClaudeCode) {
    const QString settingsFile = QDir::homePath() + QStringLiteral("/.claude/settings.json");
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.claude"));
    {
        // The inner block ends this QFile's life, which flushes and closes it, so the content is
        // on disk before refresh() is called. The file appears after the page was built, hence the
        // explicit refresh.
        QFile existing(settingsFile);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(R"({"model": "opus"})");
    }
    claude.refresh();
    EXPECT_EQ(page.claudeDot()->label(), QStringLiteral("Not connected"));
    EXPECT_EQ(page.claudeButton()->text(), QStringLiteral("Connect Claude Code"));
    EXPECT_TRUE(page.claudeMessage()->isHidden());

    page.claudeButton()->click();
    EXPECT_TRUE(page.claudeDot()->isOn());
    EXPECT_EQ(page.claudeDot()->label(), QStringLiteral("Connected"));
    EXPECT_EQ(page.claudeButton()->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(page.claudeButton()->accessibleName(), QStringLiteral("Disconnect Claude Code"));
    EXPECT_FALSE(page.claudeMessage()->isHidden());
    EXPECT_EQ(page.claudeMessage()->text(), claude.message().value_or(QString()));
    QFile written(settingsFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("opus")); // what was there stays
    EXPECT_TRUE(text.contains("hooks"));

    page.claudeButton()->click();
    EXPECT_FALSE(page.claudeDot()->isOn());
    EXPECT_EQ(page.claudeButton()->text(), QStringLiteral("Connect Claude Code"));
}

TEST_F(GeneralPage, theTourButtonAsksForTheTourAndNoUpdateRowWithoutUpdates) {
    bool updateRow = false;
    // The buttons are found by their text, so rewording the tour button leaves tours at 0 and
    // fails the count below. A count of 1 also shows that one click asks for one tour.
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Show the welcome tour again"))
            button->click();
        updateRow = updateRow || button->text().startsWith(QStringLiteral("Check for updates"));
    }
    EXPECT_EQ(tours, 1);
    EXPECT_FALSE(updateRow);
    EXPECT_TRUE(page.lastHeard()->isHidden()); // no alert centre, nothing heard
}

TEST(GeneralSettingsTexts, lastHeardGivesTheDateOnlyForAnEarlierDay) {
    // Debian's default locale writes seconds in its short format; the note never shows them.
    QLocale::setDefault(QLocale::c());
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    // A default-constructed QLocale takes the default set above, so it has to come after
    // setDefault() to format dates in the C locale.
    const QLocale locale;
    const QDateTime today(QDate(2026, 3, 10), QTime(9, 41, 33));
    EXPECT_EQ(GeneralSettings::lastHeardText(today, now),
              QStringLiteral("Last heard from Claude Code at 09:41."));
    // This is less than sixteen hours before now, yet the date has to appear: the calendar day
    // decides, not the time elapsed. The seconds are dropped here too, so 23:05:12 ends the text
    // as 23:05.
    const QDateTime yesterday(QDate(2026, 3, 9), QTime(23, 5, 12));
    const QString earlier = GeneralSettings::lastHeardText(yesterday, now);
    EXPECT_TRUE(earlier.contains(locale.toString(yesterday.date(), QLocale::ShortFormat)));
    EXPECT_TRUE(earlier.endsWith(QStringLiteral(" 23:05."))) << earlier.toStdString();
}
