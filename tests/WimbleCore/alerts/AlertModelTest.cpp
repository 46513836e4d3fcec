/*
 * Pins down the plain data of the alert model: the raw strings for sources, kinds and settings
 * tabs, the values a fresh AlertRules holds, and the key/value form of a focus target. The enum
 * tests go from value to raw string and back, then feed near misses that must come back as
 * nullopt. The focus tests build targets through factory functions and read them through typed
 * accessors, so the stored key names and the value types are both fixed here.
 */
#include "WimbleCore/alerts/AlertEvent.h"
#include "WimbleCore/alerts/AlertRules.h"
#include "WimbleCore/alerts/SettingsTab.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(AlertModel, WireNamesParseExactly) {
    for (AlertSource source : allAlertSources) {
        EXPECT_EQ(alertSourceFromRaw(rawValue(source)), source) << rawValue(source).toStdString();
    }
    EXPECT_EQ(alertSourceFromRaw("claude_desktop"), AlertSource::claudeDesktop);
    EXPECT_EQ(alertSourceFromRaw("chatgpt_desktop"), AlertSource::chatgptDesktop);
    // Parsing is exact: a capital letter, a hyphen in place of the underscore or an empty string
    // gives nullopt, not a fallback source.
    for (const char *bad : {"Claude_code", "claude-code", "CHATGPT", "", "usage_claude"}) {
        EXPECT_EQ(alertSourceFromRaw(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(alertKindFromRaw("done"), AlertKind::done);
    EXPECT_EQ(alertKindFromRaw("needs_you"), AlertKind::needsYou);
    EXPECT_EQ(alertKindFromRaw("needs you"), std::nullopt);
    EXPECT_EQ(alertKindFromRaw("Done"), std::nullopt);
    EXPECT_EQ(phrase(AlertKind::needsYou), "needs you");
}

TEST(AlertModel, DisplayNamesAndContextLabels) {
    struct Case {
        AlertSource source;
        const char *name;
        const char *label;
    };
    // Display names are not unique. The web and desktop sources of one service share a name, so a
    // source can't be recovered from it.
    const Case cases[] = {{AlertSource::claudeCode, "Claude Code", "Project"},
                          {AlertSource::claudeWeb, "Claude", "Chat"},
                          {AlertSource::chatgptWeb, "ChatGPT", "Chat"},
                          {AlertSource::geminiWeb, "Gemini", "Chat"},
                          {AlertSource::claudeDesktop, "Claude", "Chat"},
                          {AlertSource::chatgptDesktop, "ChatGPT", "Chat"}};
    for (const Case &c : cases) {
        EXPECT_EQ(displayName(c.source), c.name);
        EXPECT_EQ(contextLabel(c.source), c.label);
    }
}

TEST(AlertModel, DefaultRules) {
    const AlertRules rules;
    EXPECT_TRUE(rules.doneEnabled);
    EXPECT_TRUE(rules.needsYouEnabled);
    EXPECT_FALSE(rules.phoneEnabled);
    EXPECT_TRUE(rules.phoneTopic.isEmpty());
    EXPECT_FALSE(rules.quietHoursEnabled);
    // Minutes since midnight: 1320 is 22 * 60, so 22:00, and 420 is 7 * 60, so 07:00. The start
    // lies above the end, so the default window runs across midnight.
    EXPECT_EQ(rules.quietStart, 1320);
    EXPECT_EQ(rules.quietEnd, 420);
    EXPECT_TRUE(rules.awayOnly);
    EXPECT_EQ(rules.awayMinutes, 2);
    EXPECT_FALSE(rules.skipWhenLooking);
}

TEST(AlertModel, SettingsTabsRoundTripInToolbarOrder) {
    QStringList raws;
    for (SettingsTab tab : allSettingsTabs) {
        raws << rawValue(tab);
        EXPECT_EQ(settingsTabFromRaw(rawValue(tab)), tab);
    }
    // The raws were collected in the order of allSettingsTabs, so reordering the tabs fails here
    // just as renaming one does.
    EXPECT_EQ(raws, (QStringList{"alerts", "usage", "instructions", "pasteGuard", "general"}));
    EXPECT_EQ(settingsTabFromRaw("pasteguard"), std::nullopt);
    EXPECT_EQ(settingsTabFromRaw(""), std::nullopt);
}

TEST(AlertFocus, FormsCarryTheirKeys) {
    const AlertFocus browser = AlertFocus::browser(BrowserKind::chrome, 12);
    // No window was given, and that is stored as -1; the key is not left out.
    EXPECT_EQ(browser.values(), (QVariantMap{{"type", "browser"},
                                             {"browser", "chrome"},
                                             {"tabId", qint64{12}},
                                             {"windowId", qint64{-1}}}));

    const AlertFocus bare = AlertFocus::claudeCode("/home/u/proj", "");
    // Without a terminal host its keys are missing altogether, while the host below with an empty
    // tty stores an empty string. The map returns its keys sorted, hence the alphabetical list.
    EXPECT_EQ(bare.values().keys(), (QStringList{"cwd", "termProgram", "type"}));
    const AlertFocus found =
        AlertFocus::claudeCode("/p", "xterm", AlertFocus::TerminalHost{"org.x.Term", 4242, ""});
    EXPECT_EQ(found.string("bundleID"), "org.x.Term");
    EXPECT_EQ(found.integer("appPid"), 4242);
    EXPECT_EQ(found.string("tty"), "");

    EXPECT_EQ(AlertFocus::app("com.openai.chat", "").values(),
              (QVariantMap{{"type", "app"}, {"bundleID", "com.openai.chat"}, {"windowTitle", ""}}));
    EXPECT_EQ(AlertFocus::quelp(SettingsTab::pasteGuard).string("tab"), "pasteGuard");
}

TEST(AlertFocus, ValuesOfAnotherTypeReadAsAbsent) {
    // The accessors go by the stored type, not by what could be converted: the string "7" and the
    // double 7.0 are no integers, but a plain int is accepted beside qint64.
    const AlertFocus focus(QVariantMap{{"type", 3},
                                       {"tabId", "7"},
                                       {"windowId", 7.0},
                                       {"appPid", int{99}},
                                       {"quelpQuiet", "true"},
                                       {"tty", true}});
    EXPECT_EQ(focus.type(), std::nullopt);
    EXPECT_EQ(focus.integer("tabId"), std::nullopt);
    EXPECT_EQ(focus.integer("windowId"), std::nullopt);
    EXPECT_EQ(focus.integer("appPid"), 99);
    EXPECT_EQ(focus.integer("tty"), std::nullopt);
    EXPECT_EQ(focus.string("tty"), std::nullopt);
    EXPECT_FALSE(focus.isQuiet());
    EXPECT_EQ(focus.string("missing"), std::nullopt);

    AlertFocus quiet = AlertFocus::quelp(SettingsTab::alerts);
    quiet.markQuiet();
    EXPECT_TRUE(quiet.isQuiet());
}
