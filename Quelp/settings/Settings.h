#pragma once

#include "Quelp/settings/SettingKey.h"
#include "Quelp/settings/SettingRules.h"
#include "WimbleCore/session/DefaultShortcut.h"

// Every key of the program's settings file (~/.config/Quelp/Quelp.ini), one definition each:
//   name, type, default (the value while the key is absent, or when the stored value is not one
//   the key can have: its loading rule says which are), loading rule, how Prefs keeps it, the
//   effect of a change, and a fill for a loaded value that counts as unset.
// Prefs reads and writes every key through these (prefs.get(Settings::quietStart)). The legacy
// migration, which runs before Prefs exists, reads and writes its markers through them over the
// file itself (Settings::read / Settings::write); the values it carries over from the earlier
// identity's file it copies as they are stored.
namespace Settings {

// Short words for the columns below.
using L = QLatin1String;
constexpr Kept loaded = Kept::loadedAtStart;
constexpr Kept live = Kept::readEachTime;
// Ranges of the loading rules.
constexpr qint64 minutesInADay = 24 * 60;
constexpr qint64 largestKeyNumber = 4294967295; // the hot-key registration takes 32 bits
// The most minutes away the loader keeps and the Alerts page's field accepts: a week.
constexpr qint64 mostAwayMinutes = 7 * minutesInADay;

// The user's settings, loaded once when Prefs is built.
inline const Key<bool> doneAlerts{L("doneAlerts"), true, Rules::truth, loaded};
inline const Key<bool> needsYouAlerts{L("needsYouAlerts"), true, Rules::truth, loaded};
inline const Key<bool> phoneAlerts{L("phoneAlerts"), false, Rules::truth, loaded};
inline const Key<QString> ntfyTopic{L("ntfyTopic"), QString(),    Rules::text,
                                    loaded,         Effect::none, Rules::newTopicWhenBlank};
inline const Key<bool> quietHoursEnabled{L("quietHoursEnabled"), false, Rules::truth, loaded};
inline const Key<qint64> quietStart{L("quietStart"), 1320,
                                    Rules::wholeNumberIn<0, minutesInADay - 1>, loaded};
inline const Key<qint64> quietEnd{L("quietEnd"), 420, Rules::wholeNumberIn<0, minutesInADay - 1>,
                                  loaded};
inline const Key<bool> awayOnly{L("awayOnly"), true, Rules::truth, loaded};
inline const Key<qint64> awayMinutes{L("awayMinutes"), 2, Rules::minutesAway, loaded};
inline const Key<bool> skipWhenLooking{L("skipWhenLooking"), false, Rules::truth, loaded};
inline const Key<bool> startAtLoginChoice{L("startAtLoginChoice"), true, Rules::truth, loaded};
// The quick-paste shortcut: by default one the common desktops leave free (Alt+Shift+Space; see
// DefaultShortcut). A shortcut the user stored is read as stored.
inline const Key<qint64> hotKeyCode{L("hotKeyCode"), DefaultShortcut::chosen().code,
                                    Rules::wholeNumberIn<0, largestKeyNumber>, loaded,
                                    Effect::hotKey};
inline const Key<qint64> hotKeyModifiers{L("hotKeyModifiers"), DefaultShortcut::chosen().modifiers,
                                         Rules::wholeNumberIn<0, largestKeyNumber>, loaded,
                                         Effect::hotKey};
inline const Key<bool> pasteGuardEnabled{L("pasteGuardEnabled"), true, Rules::truth, loaded,
                                         Effect::pasteGuardConfig};
inline const Key<QStringList> customWords{L("customWords"), QStringList(), Rules::wordList, loaded,
                                          Effect::pasteGuardConfig};
inline const Key<bool> onboardingDone{L("onboardingDone"), false, Rules::truth, loaded};
inline const Key<bool> desktopAlerts{L("desktopAlerts"), true, Rules::truth, loaded};
inline const Key<qint64> textSize{L("textSize"), 0, Rules::wholeNumberIn<0, 2>, loaded};
inline const Key<bool> highContrast{L("highContrast"), false, Rules::truth, loaded};
inline const Key<QString> phoneType{L("phoneType"), QString(), Rules::phoneName, loaded};
inline const Key<QString> browserChoice{L("browserChoice"), QString(), Rules::browserName, loaded};
inline const Key<bool> playful{L("playful"), true, Rules::truth, loaded};
inline const Key<QString> alertSound{L("alertSound"), QStringLiteral("frog"), Rules::alertSoundName,
                                     loaded};
inline const Key<bool> showUsageInMenuBar{L("showUsageInMenuBar"), true, Rules::truth, loaded,
                                          Effect::usageDisplay};

// Other keys of the same file, read afresh at every read.
// Set from outside the program; turns the legacy push topic on.
inline const Key<bool> legacyNtfyPhoneAlerts{L("legacyNtfyPhoneAlerts"), false, Rules::truth, live};
// The running watch's heartbeat; no date (invalid) while absent or not a date.
inline const Key<QDateTime> lastRunningAt{L("lastRunningAt"), QDateTime(), Rules::date, live};
// The legacy migration's markers: it ran, and what it carried over.
inline const Key<bool> migratedFromAIWimble{L("migratedFromAIWimble"), false, Rules::truth, live};
inline const Key<QStringList> migratedFromAIWimbleItems{L("migratedFromAIWimbleItems"),
                                                        QStringList(), Rules::wordList, live};
// The instruction editor's "first instruction saved" marker.
inline const Key<bool> savedFirstInstruction{L("savedFirstInstruction"), false, Rules::truth, live};
// The usage meter's warning tracker (JSON), apart during a self-test.
inline const Key<QByteArray> usageWarnings{L("usageWarnings"), QByteArray(), Rules::bytes, live};
inline const Key<QByteArray> usageWarningsTest{L("usageWarningsTest"), QByteArray(), Rules::bytes,
                                               live};
// Left by earlier versions of the usage meter; only ever removed.
inline const Key<QByteArray> usagePlans{L("usagePlans"), QByteArray(), Rules::bytes, live};
inline const Key<QByteArray> usageAlertTracker{L("usageAlertTracker"), QByteArray(), Rules::bytes,
                                               live};

// Calls `visit` with every definition above, in this order (the user's settings first).
template <typename Visit> void forEachKey(Visit &&visit) {
    visit(doneAlerts);
    visit(needsYouAlerts);
    visit(phoneAlerts);
    visit(ntfyTopic);
    visit(quietHoursEnabled);
    visit(quietStart);
    visit(quietEnd);
    visit(awayOnly);
    visit(awayMinutes);
    visit(skipWhenLooking);
    visit(startAtLoginChoice);
    visit(hotKeyCode);
    visit(hotKeyModifiers);
    visit(pasteGuardEnabled);
    visit(customWords);
    visit(onboardingDone);
    visit(desktopAlerts);
    visit(textSize);
    visit(highContrast);
    visit(phoneType);
    visit(browserChoice);
    visit(playful);
    visit(alertSound);
    visit(showUsageInMenuBar);
    visit(legacyNtfyPhoneAlerts);
    visit(lastRunningAt);
    visit(migratedFromAIWimble);
    visit(migratedFromAIWimbleItems);
    visit(savedFirstInstruction);
    visit(usageWarnings);
    visit(usageWarningsTest);
    visit(usagePlans);
    visit(usageAlertTracker);
}

} // namespace Settings
