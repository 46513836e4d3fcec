// The signal handlers: the reminder rule (and its mend), background work, the looking rule,
// browser and desktop events, moods and usage counts.
#include "tests/Quelp/alerts/AlertCenterFixture.h"

namespace {

// Carries both signs of a reminder, the type and the message; the tests below also send each of
// them alone. The session s1 ties it to the Stop sent before it.
const char *idleReminder = R"({"session_id":"s1","cwd":"/w/app","notification_type":"idle_prompt",
                               "message":"Claude is waiting for your input"})";

} // namespace

TEST_F(AlertCenterTest, ReminderSoonAfterAShownStopIsSkipped) {
    stop();
    ASSERT_EQ(notifier.posted.size(), 1);
    // Ten minutes after the Stop is still close enough to be skipped. The further 360 s below
    // bring it to 960 s, which is not.
    advance(600);
    notification(json(idleReminder));
    EXPECT_EQ(notifier.posted.size(), 1);
    // The skipped reminder is still recorded and logged with its reason, although nothing is
    // posted.
    EXPECT_EQ(center->lastAlert()["reason"].toString(), QStringLiteral("reminder after finished"));
    EXPECT_EQ(center->lastAlert().size(), 7);
    EXPECT_EQ(alertLines().last(), QStringLiteral("Quelp: alert source=claude_code kind=needs_you "
                                                  "mac=false phone=false reason=reminder after "
                                                  "finished"));
    // 16 minutes after the Stop the reminder is an alert of its own.
    advance(360);
    notification(json(idleReminder));
    ASSERT_EQ(notifier.posted.size(), 2);
    EXPECT_EQ(notifier.posted[1].title, QStringLiteral("Hey you! Claude Code is waiting for you."));
    EXPECT_EQ(notifier.posted[1].body,
              QStringLiteral("Project: app\nClaude is waiting for your input"));
}

TEST_F(AlertCenterTest, WaitingForYourInputInAnyCapitalsIsAReminder) {
    stop();
    advance(60);
    // This one has no notification_type, so the message alone must mark it as a reminder, whatever
    // its capitals.
    notification(json(R"({"session_id":"s1","message":"Claude Is WAITING for your INPUT"})"));
    EXPECT_EQ(notifier.posted.size(), 1);
    // Another session never had a Stop: its reminder always reaches dispatch.
    notification(json(R"({"session_id":"s2","notification_type":"idle_prompt"})"));
    EXPECT_EQ(notifier.posted.size(), 2);
}

// The reminder must not be swallowed after a Stop whose "finished" alert the user never got:
// it is then the only alert, and the note would claim the user had been told.
TEST_F(AlertCenterTest, ReminderAfterAStopThatWasNotShownStillAlerts) {
    // arrange sets up one reason for the finished alert not to be shown, and undo takes it away
    // again before the reminder comes, so that the reminder itself meets ordinary settings.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const QList<Case> cases = {
        {"done alerts off", [this] { prefs->setDoneAlerts(false); },
         [this] { prefs->setDoneAlerts(true); }},
        {"looking at the terminal",
         [this] {
             prefs->setSkipWhenLooking(true);
             // The looking rule needs all of this at once: the setting, a terminal found for the
             // session, that same app in front, and a user active within the last few seconds.
             focus.target = SourceFocus::TerminalTarget{QStringLiteral("com.apple.Terminal"), 9,
                                                        QStringLiteral("/dev/pts/1")};
             front.setApp(QStringLiteral("com.apple.Terminal"));
             idle.seconds = 5;
         },
         [this] {
             front.setApp(std::nullopt);
             idle.seconds = 0;
         }},
        {"still working", [this] { processShells = 2; }, [this] { processShells.reset(); }},
    };
    int session = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A session of its own for each case keeps the Stop of one from deciding the reminder of
        // the next.
        const QString id = QStringLiteral("case%1").arg(++session);
        c.arrange();
        stop(QJsonObject{{"session_id", id}, {"cwd", "/w/app"}});
        c.undo();
        // Counted after the Stop, not before, because the "still working" case posts a quiet note
        // of its own; only the reminder may add one to this number.
        const qsizetype before = notifier.posted.size();
        advance(120);
        notification(QJsonObject{{"session_id", id}, {"notification_type", "idle_prompt"}});
        EXPECT_EQ(notifier.posted.size(), before + 1);
        EXPECT_NE(center->lastAlert()["reason"].toString(),
                  QStringLiteral("reminder after finished"));
        EXPECT_EQ(center->lastAlert()["kind"].toString(), QStringLiteral("needs_you"));
        // Takes the next case well past the eight-second repeat window.
        advance(30);
    }
}

TEST_F(AlertCenterTest, BackgroundWorkGivesOneQuietNoteThenTheFinishedAlert) {
    const QJsonObject running = json(
        R"({"session_id":"s1","cwd":"/w/app","background_tasks":[{"status":"running","type":"shell"}]})");
    const QJsonObject completed = json(
        R"({"session_id":"s1","cwd":"/w/app","background_tasks":[{"status":"completed","type":"shell"}]})");
    stop(running);
    ASSERT_EQ(notifier.posted.size(), 1);
    const NotificationRequest note = notifier.posted[0];
    EXPECT_EQ(note.title, QStringLiteral("Still going! Claude Code is busy in the background."));
    EXPECT_EQ(note.body, QStringLiteral("app \u00B7 1 shell still running. I'll tell you when "
                                        "it's done."));
    // Quiet is carried twice, as a field of the request and in userInfo, and no sound is named.
    EXPECT_TRUE(note.quiet);
    EXPECT_TRUE(note.userInfo["quelpQuiet"].toBool());
    EXPECT_TRUE(note.soundName.isEmpty());
    EXPECT_EQ(moods->mood(), FrogMood::working);
    EXPECT_EQ(center->lastAlert()["kind"].toString(), QStringLiteral("still_working"));
    EXPECT_EQ(center->lastAlert().size(), 8);

    // 20 s is beyond the repeat window, so the silence of the second running Stop comes from the
    // rule of one note for each stretch of work and not from the repeat filter.
    advance(20);
    stop(running);
    EXPECT_EQ(notifier.posted.size(), 1);
    advance(20);
    // The same task now reports "completed". That no longer counts as running, so this Stop gives
    // the real finished alert.
    stop(completed);
    ASSERT_EQ(notifier.posted.size(), 2);
    EXPECT_EQ(notifier.posted[1].title, QStringLiteral("All done! Claude Code has finished."));
    EXPECT_FALSE(notifier.posted[1].quiet);
    EXPECT_EQ(moods->mood(), FrogMood::finished);
    // No sound for the quiet note: only the finished alert's ribbit.
    EXPECT_EQ(sound.played.size(), 1);
    // Every Stop counted one Claude message.
    EXPECT_EQ(usage.messages.size(), 3);
    EXPECT_EQ(usage.messages[0].first, UsageServiceID::claude);
}

TEST_F(AlertCenterTest, ProcessShellsCountOnlyWithoutATaskList) {
    // The process count says 3 in both halves of the test; only the Stop's own data changes.
    processShells = 3;
    // An empty list is still a list: it says nothing is running and overrules the 3 shells. Only
    // when the key is absent, as in the second Stop, does the process count speak.
    stop(json(R"({"session_id":"s1","background_tasks":[]})"));
    EXPECT_EQ(notifier.posted.last().title, QStringLiteral("All done! Claude Code has finished."));
    advance(10);
    stop(json(R"({"session_id":"s9","cwd":"/w/x"})"));
    EXPECT_EQ(notifier.posted.last().body,
              QStringLiteral("x \u00B7 3 shells still running. I'll tell you when it's done."));
}

TEST_F(AlertCenterTest, StopWithoutCwdIsNamedClaudeCode) {
    // Without a folder there is no project name to take from its last part, so the body falls back
    // to a fixed name.
    stop(json(R"({"session_id":"s1"})"));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].body, QStringLiteral("Project: Claude Code"));
    EXPECT_EQ(notifier.posted[0].userInfo["type"].toString(), QStringLiteral("claudeCode"));
    // The signal's time comes from the test's clock, so it can be compared exactly.
    EXPECT_EQ(center->lastClaudeCodeSignal(), now);
}

TEST_F(AlertCenterTest, BrowserEventsOfEachKind) {
    // "started" from a desktop source is not a usage service: nothing changes.
    browser(json(R"({"kind":"started","source":"claude_desktop"})"));
    EXPECT_TRUE(usage.messages.isEmpty());
    EXPECT_EQ(moods->mood(), FrogMood::sleepy);

    // A web source, unlike the desktop one above, counts one message and sets the frog to work.
    browser(json(R"({"kind":"started","source":"claude","browser":"chrome","tabId":3})"));
    EXPECT_EQ(moods->mood(), FrogMood::working);
    EXPECT_EQ(moods->spoken(), QStringLiteral("Claude is working."));
    ASSERT_EQ(usage.messages.size(), 1);

    browser(json(R"({"kind":"limit","source":"chatgpt","scope":"weekly"})"));
    // The scope is matched with its capitals: "weekly" is the weekly limit, while "Weekly" is not
    // recognised and falls back to the window limit.
    browser(json(R"({"kind":"limit","source":"gemini","scope":"Weekly"})"));
    ASSERT_EQ(usage.limits.size(), 2);
    EXPECT_EQ(usage.limits[0].second, LimitScope::weekly);
    EXPECT_EQ(usage.limits[1].second, LimitScope::window);
    // Started and limit events feed the mood and the counts, but post nothing.
    EXPECT_TRUE(notifier.posted.isEmpty());

    // A chat name of blanks counts as none, so the body uses the source's fallback name. The
    // absent browser becomes "chrome" and the absent tab -1.
    browser(json(R"({"kind":"done","source":"claude_desktop","chatName":"  "})"));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].body, QStringLiteral("Chat: Claude chat"));
    EXPECT_EQ(notifier.posted[0].userInfo["type"].toString(), QStringLiteral("browser"));
    EXPECT_EQ(notifier.posted[0].userInfo["browser"].toString(), QStringLiteral("chrome"));
    EXPECT_EQ(notifier.posted[0].userInfo["tabId"].toLongLong(), -1);

    // Ignored: unknown kind, Claude Code as a browser source.
    browser(json(R"({"kind":"finished","source":"claude"})"));
    browser(json(R"({"kind":"done","source":"claude_code"})"));
    EXPECT_EQ(notifier.posted.size(), 1);
    // One log line for all the events in this test: only the valid "done" got as far as a
    // decision.
    EXPECT_EQ(alertLines().size(), 1);
}

TEST_F(AlertCenterTest, LookingRuleSkipsOnlyFinishedAlertsOfTheFocusedTab) {
    prefs->setSkipWhenLooking(true);
    front.setApp(QStringLiteral("com.google.Chrome"));
    // Five seconds without input still counts as being at the computer, which the looking rule
    // needs besides the browser in front and the focused tab.
    idle.seconds = 5;
    const QJsonObject focused =
        json(R"({"kind":"done","source":"chatgpt","tabId":4,"chatName":"A","tabFocused":true})");
    browser(focused);
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_EQ(center->lastAlert()["reason"].toString(), QStringLiteral("you were looking at it"));
    EXPECT_EQ(center->lastAlert()["browser"].toString(), QStringLiteral("chrome"));
    EXPECT_EQ(moods->mood(), FrogMood::finished);
    // Seen: the finished mood lasts 8 s only.
    EXPECT_EQ(moods->timerIntervalMs(), 8100);

    QJsonObject unfocused = focused;
    unfocused["tabFocused"] = false;
    // Same chat, same kind and no time passed, yet this one is posted. An alert skipped because
    // the user was looking does not hold back the next one, unlike an alert silenced by quiet
    // hours.
    browser(unfocused);
    EXPECT_EQ(notifier.posted.size(), 1);

    QJsonObject waiting = focused;
    waiting["kind"] = "needs_you";
    // The tab is focused again, but a chat that needs an answer is posted all the same.
    browser(waiting);
    EXPECT_EQ(notifier.posted.size(), 2);
    EXPECT_EQ(moods->mood(), FrogMood::needsYou);
    // 900,100 ms is 15 minutes and a margin of 100 ms, the same margin as in the 8100 ms above for
    // 8 s.
    EXPECT_EQ(moods->timerIntervalMs(), 900100); // not marked seen
}

TEST_F(AlertCenterTest, MoodKeyTakesTheRawParts) {
    EXPECT_EQ(BrowserEvent::fromJson(json(R"({"source":"claude","browser":"chrome","tabId":42})"))
                  .moodKey(),
              QStringLiteral("claude|chrome|42"));
    // Values of the wrong type are not converted: the number 5 gives an empty source and the text
    // "7" gives tab -1. The browser keeps its capitals, so "Edge" and "edge" would make two keys.
    EXPECT_EQ(
        BrowserEvent::fromJson(json(R"({"source":5,"browser":"Edge","tabId":"7"})")).moodKey(),
        QStringLiteral("|Edge|-1"));
}

TEST_F(AlertCenterTest, DesktopWaitingAlertWithApprovalAsksToOK) {
    // The last value is the approval found in the window. Its presence adds the second line of the
    // body; its text does not appear there.
    center->handleDesktop(DesktopObservation{
        AlertSource::claudeDesktop, QStringLiteral("com.anthropic.claudefordesktop"),
        AlertKind::needsYou, QStringLiteral("Plan"), QStringLiteral("Allow")});
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].body,
              QStringLiteral("Chat: Plan\nIt's asking you to OK something."));
    EXPECT_EQ(notifier.posted[0].userInfo["type"].toString(), QStringLiteral("app"));
    EXPECT_EQ(notifier.posted[0].userInfo["windowTitle"].toString(), QStringLiteral("Plan"));

    // Neither a chat name nor an approval is given, so the body is one line with the app's own
    // name.
    center->handleDesktop(DesktopObservation{AlertSource::chatgptDesktop,
                                             QStringLiteral("com.openai.chat"), AlertKind::needsYou,
                                             std::nullopt, std::nullopt});
    EXPECT_EQ(notifier.posted[1].body, QStringLiteral("Chat: ChatGPT app"));
}
