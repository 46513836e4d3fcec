/*
 * Turns one signal from Claude Code, a browser add-on or a desktop app into an AlertOutcome, which
 * describes the effects without carrying them out. Each entry point works out the mood, stops
 * early when the user is already looking, and otherwise hands an AlertEvent to dispatch, which
 * applies the repeat filter and the policy. The bookkeeping passed in carries over between
 * signals, so signals must be handled in the order they arrive.
 */
#include "WimbleCore/alerts/AlertStep.h"

#include "WimbleCore/base/AppID.h"

#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/alerts/ClaudeCodeActivity.h"
#include "WimbleCore/alerts/LastAlertNote.h"
#include "WimbleCore/mood/FrogMoods.h"

namespace AlertStep {

namespace {

const QString claudeCodeName = QStringLiteral("Claude Code");

// The last path component, as a path's file name: "/work/app/" gives "app".
QString lastComponent(QString path) {
    // The size test keeps the root path from being chopped down to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Taking the last section of "/" would give empty text, so the root is returned as it is.
    if (path == QStringLiteral("/"))
        return path;
    return path.section(QLatin1Char('/'), -1);
}

// The mac and phone flags stay false and the focus fields keep their defaults; a skipped record
// reports only the browser.
AlertRecord skipped(AlertSource source, AlertKind kind, const QString &reason,
                    const QString &browser, const QDateTime &at) {
    AlertRecord record;
    record.shape = AlertRecord::Shape::skipped;
    record.source = rawValue(source);
    record.kind = rawValue(kind);
    record.reason = reason;
    record.at = at;
    record.browser = browser;
    return record;
}

MoodChange seenMood(AlertKind kind, const QString &key, const QString &name, bool looking) {
    MoodChange change;
    change.kind = kind == AlertKind::needsYou ? MoodChange::Kind::needsYou : MoodChange::Kind::done;
    change.key = key;
    change.name = name;
    change.looking = looking;
    return change;
}

MoodChange startedMood(const QString &key, const QString &name, double limit) {
    return MoodChange{MoodChange::Kind::started, key, name, false, limit};
}

bool looking(AlertKind kind, bool inFront, const AlertContext &context) {
    // The idle time decides only for a finished alert in front with the rule on.
    if (kind != AlertKind::done || !context.rules.skipWhenLooking || !inFront)
        return false;
    // The reading is queried with the same threshold that skipBecauseLooking compares against, so
    // the two must stay in step.
    return AlertPolicy::skipBecauseLooking(
        kind, context.rules, inFront, context.idleSeconds.against(AlertPolicy::lookingIdleSeconds));
}

// The idle time as the policy's decision reads it: only the away-only rule asks for it.
std::optional<double> awayIdle(const AlertContext &context) {
    // Leaving the value out does no harm here, because decide reads the idle time only when
    // away-only is on.
    if (!context.rules.awayOnly)
        return std::nullopt;
    return context.idleSeconds.against(static_cast<double>(context.rules.awayMinutes * 60));
}

// Claude Code's own reminder that it waits for input.
bool isReminder(const ClaudeCodeHook &hook) {
    // Either sign is enough. The message is lowered before the search, so the phrase must stay in
    // lower case.
    return hook.notificationType == QStringLiteral("idle_prompt") ||
           (hook.message &&
            hook.message->toLower().contains(QStringLiteral("waiting for your input")));
}

} // namespace

// To be asked before claudeCode, so the caller knows whether to fill in processShells, which only
// the Stop path reads.
bool wantsProcessShells(const ClaudeCodeSignal &signal) {
    return signal.kind == AlertKind::done && !ClaudeCodeActivity::background(signal.hook);
}

// browser splits on this same test: these events never reach dispatch, so they produce no record
// or notification and leave the bookkeeping untouched.
bool countsOnly(const BrowserEvent &event) {
    return event.kind == QStringLiteral("started") || event.kind == QStringLiteral("limit");
}

AlertOutcome claudeCode(AlertBookkeeping &state, const ClaudeCodeSignal &signal,
                        const AlertContext &context) {
    AlertOutcome outcome;
    outcome.usageFirst = true;
    const QDateTime &at = context.now;
    const QString &session = signal.hook.sessionID;
    const QString sessionKey = QStringLiteral("claude_code|") + session;
    const QString &cwd = signal.hook.cwd;
    const QString project = cwd.isEmpty() ? claudeCodeName : lastComponent(cwd);

    // The idle reminder soon after a finished alert repeats what the user was told. It is held
    // back only when that Stop's "finished" alert really reached the desktop: a Stop whose
    // alert was skipped or silenced leaves the reminder as the only word the user gets, and the
    // note must not claim they were told.
    if (signal.kind == AlertKind::needsYou && isReminder(signal.hook)) {
        const auto lastDone = state.lastDoneBySession.constFind(session);
        // The time is that of the session's latest Stop, whatever became of its alert; the told
        // set supplies the second half of the condition.
        if (lastDone != state.lastDoneBySession.constEnd() &&
            lastDone->msecsTo(at) < reminderWindowSeconds * 1000 &&
            state.toldDoneBySession.contains(session)) {
            // Returns before dispatch and without a mood, so a held-back reminder neither arms the
            // repeat filter nor changes the frog.
            outcome.record = skipped(AlertSource::claudeCode, AlertKind::needsYou,
                                     LastAlertNote::reminderReason, QString(), at);
            return outcome;
        }
    }

    const AlertFocus focus = AlertFocus::claudeCode(cwd, signal.termProgram, context.terminal);

    if (signal.kind == AlertKind::done) {
        state.lastDoneBySession.insert(session, at);
        // The mark belongs to the latest Stop only. It is cleared before any early return and set
        // again after dispatch, so a Stop that is skipped or still working can't inherit the mark
        // of the one before.
        state.toldDoneBySession.remove(session);
        // Counted ahead of the pause decision, so a Stop counts as a message even when it leads to
        // no alert.
        outcome.usage = UsageCount{UsageCount::Kind::message, UsageServiceID::claude, {}};
        const auto decision = ClaudeCodeActivity::decide(signal.hook, context.processShells);
        const auto action = state.pauses.stop(session, decision);
        switch (action.kind) {
        case ClaudeCodePauses::Action::Kind::finishedAlert:
            break;
        case ClaudeCodePauses::Action::Kind::nothing:
            // Only the usage count goes out: no mood, no record, and the repeat filter stays
            // unarmed.
            return outcome;
        case ClaudeCodePauses::Action::Kind::stillWorkingNote: {
            AlertOutcome note = stillWorking(project, action.summary, focus, context);
            // stillWorking builds a fresh outcome, so the usage count and its order must be
            // carried over. The note bypasses dispatch and its repeat filter, and the started mood
            // keeps the frog at work instead of done.
            note.usageFirst = true;
            note.usage = outcome.usage;
            note.mood = startedMood(sessionKey, claudeCodeName, FrogMoods::workingLimit);
            return note;
        }
        }
    }

    const auto bundleID = focus.string(QStringLiteral("bundleID"));
    // Compares whole applications: any window of the hosting terminal in front counts. With no
    // known host identifier the session is never in front.
    const bool inFront = context.frontmost && bundleID && *context.frontmost == *bundleID;
    const bool isLooking = looking(signal.kind, inFront, context);
    // Set before the skip and the repeat filter, so the frog reacts even when no alert is shown.
    outcome.mood = seenMood(signal.kind, sessionKey, claudeCodeName, isLooking);
    if (isLooking) {
        outcome.record = skipped(AlertSource::claudeCode, signal.kind, LastAlertNote::lookingReason,
                                 QString(), at);
        return outcome;
    }
    AlertEvent event;
    event.source = AlertSource::claudeCode;
    event.kind = signal.kind;
    event.name = project;
    // The hook's message becomes the second line only for a waiting alert; a finished one names
    // just the project.
    if (signal.kind == AlertKind::needsYou)
        event.detail = signal.hook.message;
    event.focus = focus;
    bool posted = false;
    dispatch(state, event, context, outcome, posted);
    // For a repeat, posted tells whether the earlier passage reached the desktop. A second Stop
    // within the repeat window therefore still marks the session as told when the first one was
    // shown.
    if (signal.kind == AlertKind::done && posted)
        state.toldDoneBySession.insert(session);
    return outcome;
}

// Handles events that only count first, since their source is read as a usage service, while the
// others need an alert source and kind.
AlertOutcome browser(AlertBookkeeping &state, const BrowserEvent &event,
                     const AlertContext &context) {
    AlertOutcome outcome;
    if (countsOnly(event)) {
        const auto service = usageServiceFromRaw(event.source);
        if (!service)
            return outcome; // not a usage service: nothing to count
        if (event.kind == QStringLiteral("started")) {
            outcome.mood =
                startedMood(event.moodKey(), displayName(*service), FrogMoods::workingLimit);
            outcome.usage = UsageCount{UsageCount::Kind::message, *service, {}};
        } else {
            const LimitScope scope =
                event.scope == QStringLiteral("weekly") ? LimitScope::weekly : LimitScope::window;
            outcome.usage = UsageCount{UsageCount::Kind::limitHit, *service, scope};
        }
        return outcome;
    }

    const auto source = alertSourceFromRaw(event.source);
    const auto kind = alertKindFromRaw(event.kind);
    // Claude Code's wire name is a valid alert source but is refused here, as its alerts come in
    // through claudeCode.
    if (!source || *source == AlertSource::claudeCode || !kind)
        return outcome;

    const QString chatName = event.chatName.trimmed();
    const bool safari = event.browser == QStringLiteral("safari");
    // The record and focus use one of two normalised names, while the mood key keeps the browser
    // text as sent.
    const QString browserName = safari ? QStringLiteral("safari") : QStringLiteral("chrome");
    const QString browserApp = safari ? AppID::safari : AppID::chrome;
    // A focused tab isn't enough, since its browser may sit behind another application.
    const bool inFront = event.tabFocused && context.frontmost && *context.frontmost == browserApp;
    const bool isLooking = looking(*kind, inFront, context);
    // Uses the same key as the started event, so a finish from the same tab addresses the mood
    // that its start created.
    outcome.mood = seenMood(*kind, event.moodKey(), displayName(*source), isLooking);
    if (isLooking) {
        outcome.record =
            skipped(*source, *kind, LastAlertNote::lookingReason, browserName, context.now);
        return outcome;
    }
    AlertEvent alert;
    alert.source = *source;
    alert.kind = *kind;
    // The fallback also enters the repeat key, so untitled chats of one source, all named "Claude
    // chat" for instance, are filtered as one.
    alert.name = chatName.isEmpty() ? displayName(*source) + QStringLiteral(" chat") : chatName;
    alert.detail = event.detail;
    alert.url = event.url;
    alert.focus = AlertFocus::browser(safari ? BrowserKind::safari : BrowserKind::chrome,
                                      event.tabId, event.windowId);
    // dispatch needs somewhere to report this, but only claudeCode makes use of the answer.
    bool posted = false;
    dispatch(state, alert, context, outcome, posted);
    return outcome;
}

// Sees no further than the application: its identifier decides whether it is in front and serves
// as the mood key, so all chats of one app share a mood.
AlertOutcome desktop(AlertBookkeeping &state, const DesktopObservation &observation,
                     const AlertContext &context) {
    AlertOutcome outcome;
    const AlertSource source = observation.source;
    const AlertKind kind = observation.kind;
    const bool inFront = context.frontmost && *context.frontmost == observation.bundleID;
    const bool isLooking = looking(kind, inFront, context);
    outcome.mood = seenMood(kind, observation.bundleID, displayName(source), isLooking);
    if (isLooking) {
        outcome.record =
            skipped(source, kind, LastAlertNote::lookingReason, QString(), context.now);
        return outcome;
    }
    AlertEvent event;
    event.source = source;
    event.kind = kind;
    // Only an absent name gets the fallback, such as "Claude app"; a blank one goes through and
    // the body shows it as "(untitled)".
    event.name =
        observation.chatName ? *observation.chatName : displayName(source) + QStringLiteral(" app");
    // The button's label isn't shown; that one was seen is enough for the fixed sentence.
    if (kind == AlertKind::needsYou && observation.approval)
        event.detail = QStringLiteral("It's asking you to OK something.");
    event.focus = AlertFocus::app(observation.bundleID, observation.chatName.value_or(QString()));
    bool posted = false;
    dispatch(state, event, context, outcome, posted);
    return outcome;
}

// Returns true when the event passed the repeat filter, even if the policy then silenced it;
// posted says separately whether the desktop was told. On a repeat the outcome keeps only what the
// caller had already put in it.
bool dispatch(AlertBookkeeping &state, const AlertEvent &event, const AlertContext &context,
              AlertOutcome &outcome, bool &posted) {
    const QDateTime &at = context.now;
    // The detail isn't part of the key, so two different questions from one chat within the window
    // count as a repeat.
    const QString key = rawValue(event.source) + QLatin1Char('|') + rawValue(event.kind) +
                        QLatin1Char('|') + event.name;
    const auto last = state.recent.constFind(key);
    // Measured from the last passage: a repeat doesn't renew the time, so a steady stream still
    // gets through once per window.
    if (last != state.recent.constEnd() && last->msecsTo(at) < repeatWindowSeconds * 1000) {
        posted = state.recentPosted.value(key);
        return false;
    }
    // The window starts before the policy is asked, so a silenced alert arms it too.
    state.recent.insert(key, at);

    const AlertDecision decision =
        AlertPolicy::decide(event.kind, context.rules, context.minuteOfDay, awayIdle(context));
    const QString title = AlertPolicy::title(event.source, event.kind, context.playful);
    const QString body = AlertPolicy::body(event.source, event.kind, event.name, event.detail);

    AlertRecord record;
    record.source = rawValue(event.source);
    record.kind = rawValue(event.kind);
    record.mac = decision.mac;
    record.phone = decision.phone;
    record.reason = decision.reason;
    record.at = at;
    record.takeFocus(event.focus);
    outcome.record = record;

    // Written on every passage, silenced ones included, so a repeat never reads the result of an
    // older one.
    state.recentPosted.insert(key, decision.mac);
    posted = decision.mac;
    if (decision.mac) {
        const FrogPicture picture =
            event.kind == AlertKind::done ? FrogPicture::success : FrogPicture::heyYou;
        outcome.notification =
            AlertNotification{title, body, event.focus, event.kind, picture, false};
        outcome.bannerCheck = BannerCheckRequest{event.source, event.kind, title, event.name};
    }
    // phoneAllowed holds back only the request; the record above keeps the policy's decision.
    if (decision.phone && context.phoneAllowed) {
        // The second title is always the plain wording, whatever the playful setting; the body is
        // the same in both forms.
        outcome.phone =
            PhoneAlertRequest{title,      body,
                              event.kind, rawValue(event.source),
                              event.url,  AlertPolicy::title(event.source, event.kind, false),
                              body};
    }
    return true;
}

// Judged as a finished alert, so switching those off or being in quiet hours silences this note
// too. The record's phone flag stays false and no phone request is made, whatever the decision
// says about the phone.
AlertOutcome stillWorking(const QString &project, const QString &what, const AlertFocus &focus,
                          const AlertContext &context) {
    AlertOutcome outcome;
    const AlertDecision decision =
        AlertPolicy::decide(AlertKind::done, context.rules, context.minuteOfDay, awayIdle(context));
    AlertRecord record;
    record.shape = AlertRecord::Shape::stillWorking;
    record.source = rawValue(AlertSource::claudeCode);
    record.kind = QStringLiteral("still_working");
    record.mac = decision.mac;
    record.reason = decision.reason;
    record.at = context.now;
    record.takeFocus(focus);
    outcome.record = record;
    // The record is already in the outcome, so a silenced note still leaves its reason in the log.
    if (!decision.mac)
        return outcome;
    const bool frog = context.playful;
    const QString title =
        frog ? QStringLiteral("Still going! Claude Code is busy in the background.")
             : QStringLiteral("Claude Code is still working in the background");
    const QString body = project + QStringLiteral(" \u00B7 ") + what + QStringLiteral(". ") +
                         (frog ? QStringLiteral("I'll tell you when it's done.")
                               : QStringLiteral("You'll get \u201Cfinished\u201D when it's done."));
    // Without a kind there is no sound to pick, and the quiet flag makes it a list-only note.
    outcome.notification =
        AlertNotification{title, body, focus, std::nullopt, FrogPicture::thinking, true};
    return outcome;
}

} // namespace AlertStep
