// The alert step on its own: typed signals and a context in, the outcome out, no event loop.
#include "WimbleCore/alerts/AlertStep.h"
#include "WimbleCore/alerts/LastAlertNote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Serves as the terminal host in the context and, in some cases, as the frontmost app. Using one
// value for both is how a test puts the user in front of the terminal.
const QString terminalApp = QStringLiteral("org.gnome.Terminal");

// A weekday at noon, the user away for ten minutes, nothing in front.
AlertContext context(const QDateTime &now) {
    AlertContext c;
    c.now = now;
    // Held apart from now: moving now forward leaves this minute as it is, so a quiet-hours case
    // has to set it by hand.
    c.minuteOfDay = 12 * 60;
    // Well past the default away limit of 120 seconds and the 30 seconds of the looking rule, so
    // neither interferes unless a case lowers it.
    c.idleSeconds = 600;
    c.terminal = AlertFocus::TerminalHost{terminalApp, 4242, QStringLiteral("/dev/pts/3")};
    return c;
}

// A fixed time in UTC, so that the record test can expect the exact text 2025-01-31T12:00:00Z on
// any machine.
QDateTime start() {
    return QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::UTC);
}

// Takes the payload as JSON text and parses it as a hook would arrive. Text that isn't valid JSON
// yields an empty object and so a hook without fields, not an error, so a typo in a payload shows
// up only in the outcome.
ClaudeCodeSignal hook(AlertKind kind, const char *json) {
    return ClaudeCodeSignal{
        kind, ClaudeCodeHook::fromJson(QJsonDocument::fromJson(json).object()), 77, {}};
}

// The default payload has no background_tasks, so whether this Stop counts as finished is left to
// the process count in the context.
ClaudeCodeSignal stop(const char *json = R"({"session_id":"s1","cwd":"/w/app"})") {
    return hook(AlertKind::done, json);
}

// The tab is not focused unless the caller says so; the looking case passes true.
BrowserEvent chatDone(const QString &chat, bool focused = false) {
    BrowserEvent event;
    event.kind = QStringLiteral("done");
    event.source = QStringLiteral("chatgpt");
    event.browser = QStringLiteral("chrome");
    event.tabId = 9;
    event.windowId = 2;
    event.tabFocused = focused;
    event.chatName = chat;
    return event;
}

} // namespace

TEST(AlertStep, IdleReminderIsHeldBackOnlySoonAfterAStopThatWasShown) {
    struct Case {
        const char *name;
        bool stopShown;     // the finished alert reached the desktop
        qint64 afterSecs;   // from the Stop to the reminder
        const char *notice; // the Notification hook's payload
        bool heldBack;
    };
    // The reminder is recognised by its notification type or by its message text, whatever the
    // case of the letters. It is held back for less than 900 seconds after the Stop: 899 is
    // inside, 900 is out. A different session, a Stop that was never shown or a message asking for
    // permission lets it through.
    const Case cases[] = {
        {"idle prompt", true, 60, R"({"session_id":"s1","notification_type":"idle_prompt"})", true},
        {"waiting text", true, 60,
         R"({"session_id":"s1","message":"Claude is WAITING for your input"})", true},
        {"just inside the window", true, 899,
         R"({"session_id":"s1","notification_type":"idle_prompt"})", true},
        {"window over", true, 900, R"({"session_id":"s1","notification_type":"idle_prompt"})",
         false},
        {"stop not shown", false, 60, R"({"session_id":"s1","notification_type":"idle_prompt"})",
         false},
        {"other session", true, 60, R"({"session_id":"s2","notification_type":"idle_prompt"})",
         false},
        {"a real question", true, 60,
         R"({"session_id":"s1","message":"Claude needs your permission"})", false},
    };
    for (const Case &c : cases) {
        AlertBookkeeping state;
        AlertContext at = context(start());
        // With done alerts off the Stop gives no desktop alert, so there is nothing for the
        // reminder to repeat. The switch stays off for the second call, where it has no effect
        // because the reminder is of the needs-you kind.
        at.rules.doneEnabled = c.stopShown;
        // The outcome is dropped on purpose: this call is made for what it leaves in state, which
        // the second call reads.
        AlertStep::claudeCode(state, stop(), at);
        at.now = start().addSecs(c.afterSecs);
        const AlertOutcome outcome =
            AlertStep::claudeCode(state, hook(AlertKind::needsYou, c.notice), at);
        ASSERT_TRUE(outcome.record) << c.name;
        // A reminder held back still leaves a record with its reason, but it changes no mood and
        // shows nothing.
        if (c.heldBack) {
            EXPECT_EQ(outcome.record->reason, LastAlertNote::reminderReason) << c.name;
            EXPECT_EQ(outcome.record->shape, AlertRecord::Shape::skipped) << c.name;
            EXPECT_FALSE(outcome.mood) << c.name;
            EXPECT_FALSE(outcome.notification) << c.name;
        } else {
            EXPECT_EQ(outcome.record->kind, QStringLiteral("needs_you")) << c.name;
            EXPECT_TRUE(outcome.notification) << c.name;
        }
    }
}

TEST(AlertStep, LookingAtTheSourceSkipsOnlyItsFinishedAlert) {
    struct Case {
        const char *name;
        // The three entry points take different signal types, so each case wraps its own call.
        // Taking the bookkeeping and context as arguments lets the same signal run again under
        // other conditions.
        std::function<AlertOutcome(AlertBookkeeping &, const AlertContext &)> run;
        QString frontmost;
        QString browser; // of the skipped record
    };
    // What must be in front depends on the source: the host app of the terminal, the browser's
    // app, or the desktop app itself. The browser event says only "chrome" while the frontmost app
    // is com.google.Chrome, so the step has to match the one to the other.
    const Case cases[] = {
        {"Claude Code in its terminal",
         [](AlertBookkeeping &s, const AlertContext &c) {
             return AlertStep::claudeCode(s, stop(), c);
         },
         terminalApp, QString()},
        {"the focused Chrome tab",
         [](AlertBookkeeping &s, const AlertContext &c) {
             return AlertStep::browser(s, chatDone(QStringLiteral("Trip"), true), c);
         },
         QStringLiteral("com.google.Chrome"), QStringLiteral("chrome")},
        {"the desktop app",
         [](AlertBookkeeping &s, const AlertContext &c) {
             return AlertStep::desktop(
                 s,
                 DesktopObservation{AlertSource::chatgptDesktop, QStringLiteral("com.openai.chat"),
                                    AlertKind::done, QStringLiteral("Plan"), std::nullopt},
                 c);
         },
         QStringLiteral("com.openai.chat"), QString()},
    };
    for (const Case &c : cases) {
        AlertContext at = context(start());
        at.rules.skipWhenLooking = true;
        // Under the 30 seconds up to which the user counts as looking. The away context further
        // down uses exactly 30, the first value that no longer does.
        at.idleSeconds = 5;
        at.frontmost = c.frontmost;
        AlertBookkeeping state;
        const AlertOutcome looking = c.run(state, at);
        // Looking withholds the notification and the phone message only. The record and the mood
        // change are still produced, and must exist before the lines below dereference them.
        ASSERT_TRUE(looking.record && looking.mood) << c.name;
        EXPECT_EQ(looking.record->reason, LastAlertNote::lookingReason) << c.name;
        EXPECT_EQ(looking.record->browser, c.browser) << c.name;
        EXPECT_TRUE(looking.mood->looking) << c.name;
        EXPECT_FALSE(looking.notification || looking.phone) << c.name;

        // Something else in front, or the user idle for half a minute: the alert goes out.
        AlertContext elsewhere = at;
        elsewhere.frontmost = QStringLiteral("org.gnome.Nautilus");
        // Each run gets its own bookkeeping, so an alert sent in one can't count as a repeat in
        // the next.
        AlertBookkeeping fresh;
        EXPECT_TRUE(c.run(fresh, elsewhere).notification) << c.name;
        AlertContext away = at;
        away.idleSeconds = 30;
        AlertBookkeeping fresh2;
        EXPECT_TRUE(c.run(fresh2, away).notification) << c.name;
    }
}

TEST(AlertStep, StopsWithBackgroundWorkGiveOneNoteThenNothingThenFinished) {
    const char *busy =
        R"({"session_id":"s1","cwd":"/w/app","background_tasks":[{"type":"shell"}]})";
    // One state is carried through three Stops of session s1, and their order matters: the first
    // busy one opens the pause and gives the note, the second falls into the same pause, the last
    // ends it. They are 30 seconds apart, clear of the eight-second repeat window.
    AlertBookkeeping state;
    AlertContext at = context(start());

    // This payload brings its own task list, so counting processes would add nothing. The plain
    // stop() further down has none and does ask for the count.
    EXPECT_FALSE(AlertStep::wantsProcessShells(stop(busy)));
    const AlertOutcome note = AlertStep::claudeCode(state, stop(busy), at);
    ASSERT_TRUE(note.record && note.notification && note.mood && note.usage);
    EXPECT_EQ(note.record->shape, AlertRecord::Shape::stillWorking);
    EXPECT_EQ(note.record->kind, QStringLiteral("still_working"));
    EXPECT_EQ(note.record->focusApp, terminalApp);
    EXPECT_TRUE(note.notification->quiet);
    EXPECT_EQ(note.notification->picture, FrogPicture::thinking);
    // The name "app" is the last part of the cwd /w/app, and "1 shell" comes from the single entry
    // in background_tasks.
    EXPECT_EQ(note.notification->body,
              QStringLiteral("app \u00B7 1 shell still running. I'll tell you when it's done."));
    EXPECT_EQ(note.mood->kind, MoodChange::Kind::started);
    // The key is the raw source name and the session id joined by a bar.
    EXPECT_EQ(note.mood->key, QStringLiteral("claude_code|s1"));
    EXPECT_TRUE(note.usageFirst);
    EXPECT_FALSE(note.phone || note.bannerCheck);

    // Still busy: counted, nothing else.
    at.now = at.now.addSecs(30);
    const AlertOutcome quiet = AlertStep::claudeCode(state, stop(busy), at);
    EXPECT_EQ(quiet.usage, (UsageCount{UsageCount::Kind::message, UsageServiceID::claude, {}}));
    EXPECT_FALSE(quiet.record || quiet.mood || quiet.notification);

    // No task list: the process count decides; none left gives the finished alert.
    EXPECT_TRUE(AlertStep::wantsProcessShells(stop()));
    at.now = at.now.addSecs(30);
    // Zero means counted and none found. It is needed only from here on, since the earlier
    // payloads carried a task list, which takes precedence over the process count.
    at.processShells = 0;
    const AlertOutcome finished = AlertStep::claudeCode(state, stop(), at);
    ASSERT_TRUE(finished.record && finished.notification && finished.mood);
    EXPECT_EQ(finished.record->kind, QStringLiteral("done"));
    EXPECT_EQ(finished.mood->kind, MoodChange::Kind::done);
    EXPECT_EQ(finished.notification->title, QStringLiteral("All done! Claude Code has finished."));
    EXPECT_EQ(finished.notification->body, QStringLiteral("Project: app"));
    EXPECT_EQ(finished.bannerCheck->name, QStringLiteral("app"));
}

TEST(AlertStep, RepeatsWithinEightSecondsAreDropped) {
    struct Case {
        double afterSecs;
        const char *chat;
        bool passes;
    };
    // The repeat window leaves out its end: 7.999 seconds is still a repeat, 8 is not. A different
    // chat passes even after one second.
    const Case cases[] = {
        {0, "Trip", false}, {7.9, "Trip", false}, {7.999, "Trip", false}, {8, "Trip", true},
        {60, "Trip", true}, {1, "Other", true},   {1, " Trip ", false}, // the chat trimmed
    };
    for (const Case &c : cases) {
        AlertBookkeeping state;
        AlertContext at = context(start());
        AlertStep::browser(state, chatDone(QStringLiteral("Trip")), at);
        // Whole milliseconds are needed for the rows just under 8 seconds. The cast cuts off the
        // fraction, so 7.999 can't be rounded up to 8000.
        at.now = start().addMSecs(qint64(c.afterSecs * 1000));
        const AlertOutcome again =
            AlertStep::browser(state, chatDone(QString::fromUtf8(c.chat)), at);
        EXPECT_EQ(again.record.has_value(), c.passes) << c.afterSecs << c.chat;
        EXPECT_EQ(again.notification.has_value(), c.passes) << c.afterSecs << c.chat;
        EXPECT_TRUE(again.mood) << "the mood changes all the same";
    }

    // A dropped repeat does not move the window, and a repeat of a shown Stop keeps it told.
    AlertBookkeeping state;
    AlertContext at = context(start());
    AlertStep::claudeCode(state, stop(), at);
    // The Stops come at 0, 5 and 9 seconds. The last is nine seconds after the first but only four
    // after the dropped one, so it passes only because the window is counted from the alert that
    // went out.
    at.now = start().addSecs(5);
    at.processShells = 0;
    EXPECT_FALSE(AlertStep::claudeCode(state, stop(), at).record);
    // If the dropped repeat cleared this entry, a later idle reminder for s1 could no longer be
    // tied to a Stop that was shown.
    EXPECT_TRUE(state.toldDoneBySession.contains(QStringLiteral("s1")));
    at.now = start().addSecs(9);
    EXPECT_TRUE(AlertStep::claudeCode(state, stop(), at).record);
}

TEST(AlertStep, PolicyDecisionsReachTheRecordTheNotificationAndThePhone) {
    struct Case {
        const char *name;
        std::function<void(AlertContext &)> set;
        // mac is the desktop half of the decision, phoneRecorded the phone half as written to the
        // record, and phoneSent whether the outcome really holds a phone message. The last two
        // differ in the self-test row, where phoneAllowed stops the message but not the decision.
        bool mac;
        bool phoneRecorded;
        bool phoneSent;
        QString reason;
    };
    // Enough to reach the phone here, because the context's 600 idle seconds are past the default
    // away limit.
    const auto phoneOn = [](AlertContext &c) {
        c.rules.phoneEnabled = true;
        c.rules.phoneTopic = QStringLiteral("frog-topic");
    };
    const Case cases[] = {
        {"away, no phone", [](AlertContext &) {}, true, false, false, QStringLiteral("ok")},
        {"away, phone", phoneOn, true, true, true, QStringLiteral("ok")},
        {"phone, blank topic",
         [](AlertContext &c) {
             c.rules.phoneEnabled = true;
             c.rules.phoneTopic = QStringLiteral(" \t");
         },
         true, false, false, QStringLiteral("ok")},
        {"phone in a self-test",
         [&](AlertContext &c) {
             phoneOn(c);
             c.phoneAllowed = false;
         },
         true, true, false, QStringLiteral("ok")},
        {"at the computer",
         [&](AlertContext &c) {
             phoneOn(c);
             c.idleSeconds = 10;
         },
         true, false, false, QStringLiteral("you're at the computer")},
        {"finished alerts off", [](AlertContext &c) { c.rules.doneEnabled = false; }, false, false,
         false, QStringLiteral("done alerts off")},
        {"quiet hours",
         [&](AlertContext &c) {
             phoneOn(c);
             c.rules.quietHoursEnabled = true;
             // 23:00 lies inside the default window from 22:00 to 07:00, so switching quiet hours
             // on is all this case needs besides the minute.
             c.minuteOfDay = 23 * 60;
         },
         false, false, false, QStringLiteral("quiet hours")},
    };
    for (const Case &c : cases) {
        AlertBookkeeping state;
        AlertContext at = context(start());
        c.set(at);
        BrowserEvent event = chatDone(QStringLiteral("Trip"));
        event.url = QStringLiteral("https://chatgpt.com/c/1");
        const AlertOutcome outcome = AlertStep::browser(state, event, at);
        ASSERT_TRUE(outcome.record) << c.name;
        EXPECT_EQ(outcome.record->mac, c.mac) << c.name;
        EXPECT_EQ(outcome.record->phone, c.phoneRecorded) << c.name;
        EXPECT_EQ(outcome.record->reason, c.reason) << c.name;
        // The tab is recorded for refused alerts as well, not only for those that went out.
        EXPECT_EQ(outcome.record->tabId, 9) << c.name;
        EXPECT_EQ(outcome.notification.has_value(), c.mac) << c.name;
        EXPECT_EQ(outcome.bannerCheck.has_value(), c.mac) << c.name;
        ASSERT_EQ(outcome.phone.has_value(), c.phoneSent) << c.name;
        if (outcome.phone) {
            EXPECT_EQ(outcome.phone->click, event.url) << c.name;
            // The phone message also carries the title in its plain wording, without the playful
            // opening.
            EXPECT_EQ(outcome.phone->plainTitle, QStringLiteral("ChatGPT has finished")) << c.name;
        }
    }
}

TEST(AlertStep, RecordsShowTheKeysOfTheirShape) {
    AlertRecord record;
    record.source = QStringLiteral("chatgpt");
    record.kind = QStringLiteral("done");
    record.at = start();
    const QStringList common{"at", "kind", "mac", "phone", "reason", "source"};
    struct Case {
        AlertRecord::Shape shape;
        QStringList extra;
    };
    const Case cases[] = {
        {AlertRecord::Shape::dispatched, {"browser", "focusApp", "hasTTY", "tabId", "windowId"}},
        {AlertRecord::Shape::stillWorking, {"focusApp", "hasTTY"}},
        {AlertRecord::Shape::skipped, {"browser"}},
        {AlertRecord::Shape::usageNotice, {}},
    };
    for (const Case &c : cases) {
        // One record is printed under each shape in turn, so the shape alone decides which keys
        // appear. Fields that were never set, such as the browser and the tab, still show their
        // key where the shape has it.
        record.shape = c.shape;
        QStringList keys = common + c.extra;
        // The map returns its keys in sorted order, so the expected list has to be sorted before
        // the two can be compared.
        keys.sort();
        EXPECT_EQ(record.toMap().keys(), keys);
        EXPECT_EQ(record.toMap().value("at").toString(), QStringLiteral("2025-01-31T12:00:00Z"));
    }
}

// The idle time asked of the desktop only when a rule needs it, or known to be under a value
// from the desktop's events: every outcome is the one the idle time itself gives.
TEST(AlertStep, TheIdleTimeIsAskedOnlyWhenARuleNeedsItAndDecidesAsItWould) {
    struct Case {
        const char *name;
        bool skipWhenLooking;
        bool awayOnly;
        bool terminalInFront;
        double idle;
        std::optional<double> knownUnder; // what the desktop's events tell
        bool asked;                       // whether the desktop must be asked
    };
    // A known upper bound spares the question only when it lies within the limit that matters.
    // Under 10 seconds is below both the 30 of the looking rule and the 120 of the away rule, so
    // both are settled. Under 150 leaves open whether 120 was reached, so the desktop must be
    // asked.
    const std::vector<Case> cases = {
        {"no rule reads it", false, false, true, 5, std::nullopt, false},
        {"away-only reads it", false, true, false, 600, std::nullopt, true},
        {"away-only, input lately", false, true, false, 4, 10.0, false},
        {"away-only, under a mark past the limit", false, true, false, 4, 150.0, true},
        {"looking, terminal elsewhere", true, false, false, 5, std::nullopt, false},
        {"looking, terminal in front", true, false, true, 5, std::nullopt, true},
        {"looking, in front, input lately", true, false, true, 5, 10.0, false},
        {"looking, in front, idle past the limit", true, false, true, 45, std::nullopt, true},
        {"both rules, input lately", true, true, true, 2, 10.0, false},
    };
    for (const Case &c : cases) {
        AlertContext eager = context(start());
        eager.rules.skipWhenLooking = c.skipWhenLooking;
        eager.rules.awayOnly = c.awayOnly;
        eager.rules.phoneEnabled = true;
        eager.rules.phoneTopic = QStringLiteral("topic");
        eager.frontmost = c.terminalInFront ? terminalApp : QStringLiteral("org.gnome.Nautilus");
        eager.idleSeconds = c.idle;
        int asked = 0;
        AlertContext lazy = eager;
        // The callback counts its calls through references to asked and c, so lazy and its copies
        // must not outlive this pass of the loop.
        lazy.idleSeconds = IdleReading::later(
            [&asked, &c] {
                ++asked;
                return std::optional<double>(c.idle);
            },
            c.knownUnder);
        for (const AlertKind kind : {AlertKind::done, AlertKind::needsYou}) {
            // Separate bookkeeping for each side and each kind; with a shared one, the second run
            // would see the alert of the first.
            AlertBookkeeping eagerState;
            AlertBookkeeping lazyState;
            // The empty task list settles that nothing is running, so no process count enters the
            // comparison.
            const ClaudeCodeSignal signal =
                hook(kind, R"({"session_id":"s1","cwd":"/w/app","background_tasks":[]})");
            // Two signals are run, each on its own copy of the lazy context but with one shared
            // counter, hence the limit of two below.
            AlertContext lazyCopy = lazy;
            EXPECT_EQ(AlertStep::claudeCode(lazyState, signal, lazyCopy),
                      AlertStep::claudeCode(eagerState, signal, eager))
                << c.name;
            // The state left behind must agree as well, or a later signal could be decided
            // differently even though these outcomes match.
            EXPECT_EQ(lazyState, eagerState) << c.name;
        }
        // The count covers both kinds. Under the looking rule alone a needs-you alert is never
        // skipped, so a question asked for the done signal is enough.
        EXPECT_EQ(asked > 0, c.asked) << c.name;
        EXPECT_LE(asked, 2) << c.name; // once a signal at most
    }
}
