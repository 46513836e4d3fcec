#pragma once

#include "WimbleCore/alerts/AlertDecision.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertRules.h"
#include "WimbleCore/alerts/AlertSource.h"

#include <QString>
#include <optional>

// Whether an alert reaches the Mac, the phone, both or neither, and the wording of its
// notification. Pure: callers pass the rules, the minute of the day (hour * 60 + minute of the
// local clock) and the seconds since the last user input, absent where the desktop does not say.
namespace AlertPolicy {

// A user who gave input less than this long ago counts as present for the looking rule.
inline constexpr double lookingIdleSeconds = 30.0;

// Reasons of a decision.
inline const QString okReason = QStringLiteral("ok");
inline const QString doneOffReason = QStringLiteral("done alerts off");
inline const QString needsYouOffReason = QStringLiteral("needs-you alerts off");
inline const QString quietHoursReason = QStringLiteral("quiet hours");
inline const QString atComputerReason = QStringLiteral("you're at the computer");
// Away-only is on but the desktop does not say when the user last gave input: the alert goes to
// the phone as if they were away, rather than being held back on a guess.
inline const QString idleUnknownReason = QStringLiteral("idle time unknown");

AlertDecision decide(AlertKind kind, const AlertRules &rules, qint64 minuteOfDay,
                     std::optional<double> idleSeconds);

// Quiet from start (inclusive) to end (exclusive), wrapping past midnight when start > end;
// never quiet when start == end.
bool inQuietHours(qint64 minuteOfDay, qint64 start, qint64 end);

// True means a finished alert is not delivered at all: the user is looking at its chat. Unknown
// idle time never counts as looking: nobody is known to be there.
bool skipBecauseLooking(AlertKind kind, const AlertRules &rules, bool inFront,
                        std::optional<double> idleSeconds);

// The phone is switched on and its topic is not blank (spaces and tabs count as blank).
bool phoneReady(const AlertRules &rules);

// The notification title; it never names the chat or project.
QString title(AlertSource source, AlertKind kind, bool playful);

// "Chat: name" or "Project: name", then the detail on a second line when it is not blank.
QString body(AlertSource source, AlertKind kind, const QString &name,
             const std::optional<QString> &detail = std::nullopt);

} // namespace AlertPolicy
