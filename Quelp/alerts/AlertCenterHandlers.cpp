// The signal handlers: what Claude Code's hooks, the browser add-ons and the desktop watcher
// report becomes moods, usage counts and, when an alert is due, one event for dispatch.
#include "Quelp/alerts/AlertCenter.h"

#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/alerts/UsageRecording.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/alerts/ClaudeCodeActivity.h"
#include "WimbleCore/alerts/LastAlertNote.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/mood/FrogMoods.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

// Reads loosely typed signals and decides for each whether the user is already looking at its
// source. The handlers share one path: pull the fields out, compare the front app with the source,
// update the mood, then either note the alert as skipped or build an AlertEvent and dispatch it.
// Usage counts are taken before that, and some signals end there. For Claude Code, two records
// kept by session link one signal to the next: when it last finished, and whether that finish was
// shown on the desktop. A later idle reminder is judged by both.
constexpr qint64 reminderWindowSeconds = 900;

// A missing key and a value of another type both give an empty string, so callers need only one
// test.
QString text(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Unlike text(), this keeps a missing value apart from an empty one: "" comes back as a present,
// empty string.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A JSON number that is a whole number in the signed 64-bit range.
std::optional<qint64> integer(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 12.0 passes and 12.5 does not. The bound is 2 to the power of 53, up to which a double holds
    // every whole number exactly, so the cast below loses nothing.
    if (std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// The last path component, as a path's file name: "/work/app/" gives "app".
QString lastComponent(QString path) {
    // Stops at one character so that the root path survives: "//" is cut to "/", which is then
    // returned as it is. A path without a slash comes back whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QStringLiteral("/"))
        return path;
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

void AlertCenter::handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                                   const QString &termProgram) {
    const QDateTime at = now();
    m_lastClaudeCodeSignal = at;
    emit lastClaudeCodeSignalChanged();

    const QString cwd = text(payload, QStringLiteral("cwd"));
    const QString session = text(payload, QStringLiteral("session_id"));
    // This prefixed key is for the moods, while the session records below use the bare id. Signals
    // without a session id share the empty one.
    const QString sessionKey = QStringLiteral("claude_code|") + session;
    const QString project = cwd.isEmpty() ? QStringLiteral("Claude Code") : lastComponent(cwd);
    const auto message = optionalText(payload, QStringLiteral("message"));
    const QString notificationType = text(payload, QStringLiteral("notification_type"));

    // Claude Code's idle reminder soon after a finished alert repeats what the user was told.
    // It is held back only when that Stop's "finished" alert really reached the desktop: a
    // Stop whose alert was skipped or silenced leaves the reminder as the only word the user
    // gets, and the note must not claim they were told.
    if (kind == AlertKind::needsYou) {
        // Either sign is enough: the notification type, or the phrase in the message, compared in
        // lower case.
        const bool reminder =
            notificationType == QStringLiteral("idle_prompt") ||
            (message && message->toLower().contains(QStringLiteral("waiting for your input")));
        const auto lastDone = m_lastDoneBySession.constFind(session);
        // All three conditions must hold. A reminder 899 seconds after the finish is held back; at
        // exactly 900 seconds it goes on as a normal alert.
        if (reminder && lastDone != m_lastDoneBySession.constEnd() &&
            lastDone->msecsTo(at) < reminderWindowSeconds * 1000 &&
            m_toldDoneBySession.contains(session)) {
            // Leaves before the mood is touched, so the session keeps the mood its finish gave it.
            noteSkipped(AlertSource::claudeCode, AlertKind::needsYou, LastAlertNote::reminderReason,
                        QString());
            return;
        }
    }

    std::optional<AlertFocus::TerminalHost> host;
    if (m_focus) {
        if (const auto target = m_focus->terminalTarget(pid, termProgram))
            host = AlertFocus::TerminalHost{target->bundleID, target->pid, target->tty};
    }
    const AlertFocus focus = AlertFocus::claudeCode(cwd, termProgram, host);

    if (kind == AlertKind::done) {
        // Each Stop renews the time and takes back the told mark. The mark returns only at the end
        // of this method, once dispatch reports the desktop was reached, so a Stop that returns
        // early or is skipped leaves the session unmarked.
        m_lastDoneBySession.insert(session, at);
        m_toldDoneBySession.remove(session);
        // Counted before the pause decision, so a Stop that ends in no alert still counts as a
        // message.
        if (m_usage)
            m_usage->recordMessage(UsageServiceID::claude, at);
        std::optional<qint64> processShells;
        // The process table is consulted only when the payload itself yields nothing about
        // background work.
        if (!ClaudeCodeActivity::background(payload))
            processShells = m_services.processShells(pid);
        const auto decision = ClaudeCodeActivity::decide(payload, processShells);
        const auto action = m_claudePauses.stop(session, decision);
        // Only finishedAlert goes on to the alert below; the other two outcomes end here.
        switch (action.kind) {
        case ClaudeCodePauses::Action::Kind::finishedAlert:
            break;
        case ClaudeCodePauses::Action::Kind::nothing:
            return;
        case ClaudeCodePauses::Action::Kind::stillWorkingNote:
            // Background work goes on, so the session is put back to started with a fresh time.
            // The return that follows keeps it from being marked done.
            m_services.moods->state().started(sessionKey, QStringLiteral("Claude Code"), at,
                                              FrogMoods::workingLimit);
            m_services.moods->refresh();
            stillWorkingNote(project, action.summary, focus);
            return;
        }
    }

    const auto front = frontmost();
    const auto bundleID = focus.string(QStringLiteral("bundleID"));
    // Both ids must be known. If either is missing, the source counts as not in front.
    const bool inFront = front && bundleID && *front == *bundleID;
    const bool looking = AlertPolicy::skipBecauseLooking(kind, m_services.prefs->alertRules(),
                                                         inFront, idleSeconds());
    // The mood changes even when the alert is then skipped, and it is told whether the user was
    // looking.
    FrogMoods &moods = m_services.moods->state();
    if (kind == AlertKind::needsYou)
        moods.needsYou(sessionKey, QStringLiteral("Claude Code"), looking, at);
    else
        moods.done(sessionKey, QStringLiteral("Claude Code"), looking, at);
    m_services.moods->refresh();

    if (looking) {
        noteSkipped(AlertSource::claudeCode, kind, LastAlertNote::lookingReason, QString());
        return;
    }
    AlertEvent event;
    event.source = AlertSource::claudeCode;
    event.kind = kind;
    event.name = project;
    if (kind == AlertKind::needsYou)
        event.detail = message;
    event.focus = focus;
    const DispatchOutcome outcome = dispatch(event);
    // Dispatch may itself withhold the desktop alert, so the mark depends on its outcome and not
    // on having got this far. Without it the next idle reminder is let through.
    if (kind == AlertKind::done && outcome.mac)
        m_toldDoneBySession.insert(session);
}

void AlertCenter::handleBrowser(const QJsonObject &event) {
    const QDateTime at = now();
    const QString kindText = text(event, QStringLiteral("kind"));
    const QString sourceText = text(event, QStringLiteral("source"));
    // These two kinds never alert: a start sets the mood and counts a message, a limit only
    // counts. Both return before the alert part.
    if (kindText == QStringLiteral("started") || kindText == QStringLiteral("limit")) {
        const auto service = usageServiceFromRaw(sourceText);
        if (!service)
            return; // not a usage service: nothing to count
        if (kindText == QStringLiteral("started")) {
            m_services.moods->state().started(moodKey(event), displayName(*service), at,
                                              FrogMoods::workingLimit);
            m_services.moods->refresh();
            if (m_usage)
                m_usage->recordMessage(*service, at);
        } else if (m_usage) {
            // A scope that is absent or unknown counts as the window limit; only "weekly" selects
            // the other.
            const LimitScope scope =
                text(event, QStringLiteral("scope")) == QStringLiteral("weekly")
                    ? LimitScope::weekly
                    : LimitScope::window;
            m_usage->recordLimitHit(*service, scope, at);
        }
        return;
    }

    const auto source = alertSourceFromRaw(sourceText);
    const auto kind = alertKindFromRaw(kindText);
    // Claude Code is turned away here because its signals have their own handler, which keeps the
    // session records.
    if (!source || *source == AlertSource::claudeCode || !kind)
        return;

    const QString chatName = text(event, QStringLiteral("chatName")).trimmed();
    // A value other than "safari", a missing one included, is treated as Chrome, both for the
    // front-app test and for the focus.
    const bool safari = text(event, QStringLiteral("browser")) == QStringLiteral("safari");
    const QString browserName = safari ? QStringLiteral("safari") : QStringLiteral("chrome");
    const QString browserApp =
        safari ? QStringLiteral("com.apple.Safari") : QStringLiteral("com.google.Chrome");

    const QJsonValue tabFocused = event.value(QStringLiteral("tabFocused"));
    const auto front = frontmost();
    // The browser being in front is not enough, since another tab may be showing. The page must
    // also report its tab as focused with a real boolean; a missing value counts as not focused.
    const bool inFront =
        tabFocused.isBool() && tabFocused.toBool() && front && *front == browserApp;
    const bool looking = AlertPolicy::skipBecauseLooking(*kind, m_services.prefs->alertRules(),
                                                         inFront, idleSeconds());
    FrogMoods &moods = m_services.moods->state();
    if (*kind == AlertKind::done)
        moods.done(moodKey(event), displayName(*source), looking, at);
    else
        moods.needsYou(moodKey(event), displayName(*source), looking, at);
    m_services.moods->refresh();

    if (looking) {
        noteSkipped(*source, *kind, LastAlertNote::lookingReason, browserName);
        return;
    }
    AlertEvent alert;
    alert.source = *source;
    alert.kind = *kind;
    // The name was trimmed above, so one made of spaces also falls back to the source's name with
    // " chat".
    alert.name = chatName.isEmpty() ? displayName(*source) + QStringLiteral(" chat") : chatName;
    alert.detail = optionalText(event, QStringLiteral("detail"));
    alert.url = optionalText(event, QStringLiteral("url"));
    // An id that is missing or not whole becomes -1.
    alert.focus = AlertFocus::browser(safari ? BrowserKind::safari : BrowserKind::chrome,
                                      integer(event, QStringLiteral("tabId")).value_or(-1),
                                      integer(event, QStringLiteral("windowId")).value_or(-1));
    dispatch(alert);
}

void AlertCenter::handleDesktop(AlertSource source, const QString &bundleID, AlertKind kind,
                                const std::optional<QString> &chatName,
                                const std::optional<QString> &approval) {
    const QDateTime at = now();
    const auto front = frontmost();
    const bool inFront = front && *front == bundleID;
    const bool looking = AlertPolicy::skipBecauseLooking(kind, m_services.prefs->alertRules(),
                                                         inFront, idleSeconds());
    FrogMoods &moods = m_services.moods->state();
    if (kind == AlertKind::needsYou)
        moods.needsYou(bundleID, displayName(source), looking, at);
    else
        moods.done(bundleID, displayName(source), looking, at);
    m_services.moods->refresh();

    if (looking) {
        noteSkipped(source, kind, LastAlertNote::lookingReason, QString());
        return;
    }
    AlertEvent event;
    event.source = source;
    event.kind = kind;
    event.name = chatName ? *chatName : displayName(source) + QStringLiteral(" app");
    // The approval text serves only as a flag: a fixed sentence goes out in its place, and only
    // for needsYou.
    if (kind == AlertKind::needsYou && approval)
        event.detail = QStringLiteral("It's asking you to OK something.");
    event.focus = AlertFocus::app(bundleID, chatName.value_or(QString()));
    dispatch(event);
}

// Source, browser and tab joined, such as "x|safari|7", or "x|safari|-1" without a tab id. Two
// tabs of one service keep separate moods, and a finish must build the same key as its start to
// replace it.
QString AlertCenter::moodKey(const QJsonObject &event) {
    const auto tab = integer(event, QStringLiteral("tabId"));
    return text(event, QStringLiteral("source")) + QLatin1Char('|') +
           text(event, QStringLiteral("browser")) + QLatin1Char('|') +
           QString::number(tab.value_or(-1));
}

// Leaves the same trace as a delivered alert would, with both channels false and the reason given,
// so a silent alert can be explained later. Only browser alerts fill in the browser.
void AlertCenter::noteSkipped(AlertSource source, AlertKind kind, const QString &reason,
                              const QString &browser) {
    Log::line(QStringLiteral("Quelp: alert source=") + rawValue(source) + QStringLiteral(" kind=") +
              rawValue(kind) + QStringLiteral(" mac=false phone=false reason=") + reason);
    setLastAlert(QVariantMap{
        {QStringLiteral("source"), rawValue(source)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("mac"), false},
        {QStringLiteral("phone"), false},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("at"), iso(now())},
        {QStringLiteral("browser"), browser},
    });
}
