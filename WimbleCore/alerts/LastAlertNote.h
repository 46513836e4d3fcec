#pragma once

#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertSource.h"

#include <QString>

// The sentence that explains what happened to the most recent alert, shown on the Alerts
// settings page: which AI finished or waited, where and when, and whether it went to this
// computer, to the phone, or was held back and why.
namespace LastAlertNote {

// Reasons the signal handlers record for alerts that are not delivered at all.
inline const QString lookingReason = QStringLiteral("you were looking at it");
inline const QString reminderReason = QStringLiteral("reminder after finished");
// Never recorded: the note uses it for the still-working note.
inline const QString backgroundReason = QStringLiteral("background work");

// `browser` is "safari", "chrome" or empty; `time` is already formatted; `reason` is a
// decision's reason or one of the constants above (empty when unknown).
QString text(AlertSource source, AlertKind kind, const QString &browser, const QString &time,
             bool mac, bool phone, const QString &reason, bool phoneConnected, qint64 awayMinutes);

} // namespace LastAlertNote
