/*
 * Pins the exact sentences that tell someone what became of the last alert: who finished or was
 * waiting, where, at what time, and whether it reached this computer or the phone. Each table row
 * hands its facts to LastAlertNote::text with the fixed time "T" and compares the whole sentence,
 * so one changed word fails that row. The second test checks two of the fixed explanations in
 * AlertRulesWording.
 */
#include "WimbleCore/alerts/LastAlertNote.h"
#include "WimbleCore/alerts/AlertRulesWording.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

// The reason decides how the sentence ends, but the delivery flags can override it: "you're at the
// computer" explains the phone only if one is connected, and "idle time unknown" explains itself
// only if the phone was sent the alert.
TEST(LastAlertNote, Sentences) {
    struct Case {
        AlertSource source;
        AlertKind kind;
        // Matched by its exact lower-case name: "chrome" and "safari" add "in Chrome" or "in
        // Safari", while "firefox" and "Safari" leave the place out. Rows for the desktop apps and
        // Claude Code pass an empty string; the apps get their place from the source instead.
        const char *browser;
        // Where the alert went. With neither set, the sentence falls back to "No alert was sent",
        // unless the reason brings its own wording, as "reminder after finished" and "background
        // work" do.
        bool mac, phone;
        // Compared as plain text, so rewording a reason where it is produced must be matched here.
        // An empty reason gives the bare "No alert was sent." with no "because".
        const char *reason;
        // When false, the phone isn't mentioned, even if the reason is what held an alert back
        // from it: the same "you're at the computer" row then ends after "Shown on this computer."
        bool phoneConnected;
        // Reaches the text only in the "you're at the computer" rows with a phone connected. There
        // 5 reads "in the last 5 minutes", while 1 drops the number and reads "in the last
        // minute".
        qint64 awayMinutes;
        const char *text;
    };
    // "background work" changes the verb as well as the ending: a done alert reads "paused",
    // because the work hasn't ended, and with mac set it adds that a quiet note was shown.
    const Case cases[] = {
        {AlertSource::chatgptWeb, AlertKind::done, "chrome", true, true, "ok", true, 2,
         "ChatGPT finished in Chrome at T. Shown on this computer and sent to your phone."},
        {AlertSource::claudeDesktop, AlertKind::needsYou, "", true, false, "you're at the computer",
         true, 1,
         "Claude was waiting for you in the Claude app at T. Shown on this computer. Not sent to "
         "your phone, because you'd used this computer in the last minute."},
        {AlertSource::claudeDesktop, AlertKind::needsYou, "", true, false, "you're at the computer",
         true, 5,
         "Claude was waiting for you in the Claude app at T. Shown on this computer. Not sent to "
         "your phone, because you'd used this computer in the last 5 minutes."},
        {AlertSource::chatgptDesktop, AlertKind::done, "", false, false, "you're at the computer",
         true, 5,
         "ChatGPT finished in the ChatGPT app at T. Not sent to your phone, because you'd used "
         "this computer in the last 5 minutes."},
        {AlertSource::claudeDesktop, AlertKind::needsYou, "", true, false, "you're at the computer",
         false, 1, "Claude was waiting for you in the Claude app at T. Shown on this computer."},
        {AlertSource::claudeCode, AlertKind::done, "", false, false, "you're at the computer",
         false, 1, "Claude Code finished at T. No alert was sent."},
        {AlertSource::geminiWeb, AlertKind::done, "firefox", true, false, "ok", false, 2,
         "Gemini finished at T. Shown on this computer."},
        {AlertSource::claudeCode, AlertKind::done, "", true, true, "idle time unknown", true, 2,
         "Claude Code finished at T. Shown on this computer and sent to your phone: this desktop "
         "doesn't tell Quelp when you last used it, so it can't hold alerts back while you're "
         "here."},
        {AlertSource::claudeCode, AlertKind::done, "", false, true, "idle time unknown", true, 2,
         "Claude Code finished at T. Sent to your phone: this desktop doesn't tell Quelp when you "
         "last used it, so it can't hold alerts back while you're here."},
        {AlertSource::claudeCode, AlertKind::needsYou, "", true, false, "idle time unknown", false,
         2, "Claude Code was waiting for you at T. Shown on this computer."},
        {AlertSource::claudeWeb, AlertKind::done, "safari", false, true, "ok", true, 2,
         "Claude finished in Safari at T. Sent to your phone."},
        {AlertSource::claudeWeb, AlertKind::done, "Safari", false, false, "", true, 2,
         "Claude finished at T. No alert was sent."},
        {AlertSource::claudeWeb, AlertKind::done, "safari", false, false, "you were looking at it",
         true, 2,
         "Claude finished in Safari at T. No alert was sent, because you were looking at it and "
         "\u201CDon't alert me about a chat I'm looking at\u201D is on."},
        {AlertSource::claudeCode, AlertKind::needsYou, "", false, false, "reminder after finished",
         true, 2,
         "Claude Code was waiting for you at T. That was Claude Code's reminder after it "
         "finished, and Quelp had already told you it was done."},
        {AlertSource::claudeCode, AlertKind::done, "", false, false, "quiet hours", true, 2,
         "Claude Code finished at T. No alert was sent, because it was during your quiet hours."},
        {AlertSource::geminiWeb, AlertKind::needsYou, "chrome", false, false,
         "needs-you alerts off", true, 2,
         "Gemini was waiting for you in Chrome at T. No alert was sent, because those alerts "
         "are switched off above."},
        {AlertSource::claudeCode, AlertKind::done, "", false, false, "background work", true, 2,
         "Claude Code paused at T with work still running in the background. You'll get "
         "\u201Cfinished\u201D when it's really done."},
        {AlertSource::claudeCode, AlertKind::done, "", true, false, "background work", true, 2,
         "Claude Code paused at T with work still running in the background. A quiet note was "
         "shown on this computer. You'll get \u201Cfinished\u201D when it's really done."},
    };
    // EXPECT rather than ASSERT lets the later rows run after a mismatch, so one run shows every
    // sentence that a wording change touched.
    for (const Case &c : cases) {
        EXPECT_EQ(LastAlertNote::text(c.source, c.kind, c.browser, "T", c.mac, c.phone, c.reason,
                                      c.phoneConnected, c.awayMinutes),
                  QString::fromUtf8(c.text));
    }
}

TEST(AlertRulesWording, Explanations) {
    EXPECT_EQ(AlertRulesWording::awayExplanation,
              "Only for your phone. Alerts on this computer always show.");
    // Only the opening is compared, so the rest of this explanation can be reworded without
    // touching the test.
    EXPECT_TRUE(AlertRulesWording::lookingExplanation.startsWith(
        QString::fromUtf8("Off: you're told every time. On: no “finished” alert")));
}
