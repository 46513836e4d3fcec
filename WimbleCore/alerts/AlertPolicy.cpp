/*
 * Settles where an alert may go and words its title and body, from the arguments alone, so calls
 * share no state. In decide the first rule that applies wins and gives the reason: the switch for
 * the alert's kind, then quiet hours, then the away rule. Only the away rule treats computer and
 * phone differently; the earlier ones silence both.
 */
#include "WimbleCore/alerts/AlertPolicy.h"

#include "WimbleCore/base/TextTrim.h"

namespace AlertPolicy {

bool phoneReady(const AlertRules &rules) {
    return rules.phoneEnabled && !TextTrim::spacesAndTabs(rules.phoneTopic).isEmpty();
}

AlertDecision decide(AlertKind kind, const AlertRules &rules, qint64 minuteOfDay,
                     std::optional<double> idleSeconds) {
    if (kind == AlertKind::done && !rules.doneEnabled) {
        return {false, false, doneOffReason};
    }
    if (kind == AlertKind::needsYou && !rules.needsYouEnabled) {
        return {false, false, needsYouOffReason};
    }
    if (rules.quietHoursEnabled && inQuietHours(minuteOfDay, rules.quietStart, rules.quietEnd)) {
        return {false, false, quietHoursReason};
    }
    // Has to stay ahead of the comparison below, which dereferences idleSeconds whenever away-only
    // is on.
    if (rules.awayOnly && !idleSeconds) {
        return {true, phoneReady(rules), idleUnknownReason};
    }
    // With awayMinutes at 2, an idle time of exactly 120 seconds already counts as away.
    const bool away =
        !rules.awayOnly || *idleSeconds >= static_cast<double>(rules.awayMinutes * 60);
    if (!away) {
        return {true, false, atComputerReason};
    }
    return {true, phoneReady(rules), okReason};
}

bool inQuietHours(qint64 minuteOfDay, qint64 start, qint64 end) {
    if (start == end) {
        return false;
    }
    if (start < end) {
        return start <= minuteOfDay && minuteOfDay < end;
    }
    // The range wraps past midnight: with 1320 to 420, minute 1380 passes the first test and
    // minute 100 the second, while 420 itself is no longer quiet.
    return minuteOfDay >= start || minuteOfDay < end;
}

bool skipBecauseLooking(AlertKind kind, const AlertRules &rules, bool inFront,
                        std::optional<double> idleSeconds) {
    // The value test precedes the dereference. An idle time of exactly 30 seconds no longer counts
    // as looking.
    return kind == AlertKind::done && rules.skipWhenLooking && inFront && idleSeconds &&
           *idleSeconds < lookingIdleSeconds;
}

QString title(AlertSource source, AlertKind kind, bool playful) {
    const QString name = displayName(source);
    if (playful) {
        if (kind == AlertKind::needsYou) {
            return QStringLiteral("Hey you! ") + name + QStringLiteral(" is waiting for you.");
        }
        if (source == AlertSource::claudeCode) {
            return QStringLiteral("All done! Claude Code has finished.");
        }
        return QStringLiteral("All done! ") + name + QStringLiteral(" finished your answer.");
    }
    return kind == AlertKind::done ? name + QStringLiteral(" has finished")
                                   : name + QStringLiteral(" is waiting for you");
}

QString body(AlertSource source, AlertKind /*kind*/, const QString &name,
             const std::optional<QString> &detail) {
    const QString trimmedName = name.trimmed();
    // A name made only of whitespace shows as "(untitled)", so the label never stands alone.
    QString text = contextLabel(source) + QStringLiteral(": ") +
                   (trimmedName.isEmpty() ? QStringLiteral("(untitled)") : trimmedName);
    if (detail) {
        const QString trimmedDetail = detail->trimmed();
        if (!trimmedDetail.isEmpty()) {
            text += u'\n' + trimmedDetail;
        }
    }
    return text;
}

} // namespace AlertPolicy
