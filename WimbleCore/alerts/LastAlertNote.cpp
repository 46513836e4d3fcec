/*
 * Builds the note from two sentences: what the AI did, where and when, then what became of the
 * alert. text() writes the first with placePhrase() and leaves the second to outcome(), which goes
 * by the recorded reason before the delivery flags. The still-working note bypasses both, having
 * wording of its own. Reasons are matched as exact strings, so they must be the same constants
 * that were recorded.
 */
#include "WimbleCore/alerts/LastAlertNote.h"

#include "WimbleCore/alerts/AlertPolicy.h"

namespace LastAlertNote {

namespace {

QString placePhrase(AlertSource source, const QString &browser) {
    switch (source) {
    case AlertSource::claudeDesktop:
        return QStringLiteral(" in the Claude app");
    case AlertSource::chatgptDesktop:
        return QStringLiteral(" in the ChatGPT app");
    case AlertSource::claudeCode:
        return {};
    case AlertSource::claudeWeb:
    case AlertSource::chatgptWeb:
    case AlertSource::geminiWeb:
        // Only the web sources go on to the browser check; an unknown or empty browser simply
        // leaves the place out.
        break;
    }
    if (browser == QLatin1String("safari")) {
        return QStringLiteral(" in Safari");
    }
    if (browser == QLatin1String("chrome")) {
        return QStringLiteral(" in Chrome");
    }
    return {};
}

// Completes "in the last ...", so 1 gives "in the last minute" and 5 gives "in the last 5
// minutes".
QString awayPhrase(qint64 awayMinutes) {
    return awayMinutes == 1 ? QStringLiteral("minute")
                            : QString::number(awayMinutes) + QStringLiteral(" minutes");
}

QString outcome(bool mac, bool phone, const QString &reason, bool phoneConnected,
                qint64 awayMinutes) {
    // The reasons for holding an alert back altogether come first and return without looking at
    // `mac` or `phone`.
    if (reason == lookingReason) {
        return QStringLiteral("No alert was sent, because you were looking at it and "
                              "\u201CDon't alert me about a chat I'm looking at\u201D is on.");
    }
    if (reason == reminderReason) {
        return QStringLiteral("That was Claude Code's reminder after it finished, and Quelp had "
                              "already told you it was done.");
    }
    if (reason == AlertPolicy::quietHoursReason) {
        return QStringLiteral("No alert was sent, because it was during your quiet hours.");
    }
    if (reason == AlertPolicy::doneOffReason || reason == AlertPolicy::needsYouOffReason) {
        return QStringLiteral("No alert was sent, because those alerts are switched off above.");
    }
    // Without a connected phone, saying that nothing was sent to it would only puzzle the user, so
    // this case drops through to the last line and reports the computer alone.
    if (reason == AlertPolicy::atComputerReason && phoneConnected) {
        const QString notSent =
            QStringLiteral(
                "Not sent to your phone, because you'd used this computer in the last ") +
            awayPhrase(awayMinutes) + u'.';
        return mac ? QStringLiteral("Shown on this computer. ") + notSent : notSent;
    }
    // The explanation only makes sense if the phone did get the alert; otherwise the last line
    // answers.
    if (reason == AlertPolicy::idleUnknownReason && phone) {
        const QString why = QStringLiteral(
            "this desktop doesn't tell Quelp when you last used it, so it can't hold alerts back "
            "while you're here.");
        return mac ? QStringLiteral("Shown on this computer and sent to your phone: ") + why
                   : QStringLiteral("Sent to your phone: ") + why;
    }
    // The at-computer reason is shut out here, so that it can never be reported as sent to the
    // phone, even with `phone` set.
    if (reason != AlertPolicy::atComputerReason && phone) {
        return mac ? QStringLiteral("Shown on this computer and sent to your phone.")
                   : QStringLiteral("Sent to your phone.");
    }
    return mac ? QStringLiteral("Shown on this computer.") : QStringLiteral("No alert was sent.");
}

} // namespace

QString text(AlertSource source, AlertKind kind, const QString &browser, const QString &time,
             bool mac, bool phone, const QString &reason, bool phoneConnected, qint64 awayMinutes) {
    // Must come before the general wording, which would claim that Claude Code had finished or was
    // waiting; `source` and `kind` are ignored here.
    if (reason == backgroundReason) {
        return QStringLiteral("Claude Code paused at ") + time +
               QStringLiteral(" with work still running in the background. ") +
               (mac ? QStringLiteral("A quiet note was shown on this computer. ") : QString()) +
               QStringLiteral("You'll get \u201Cfinished\u201D when it's really done.");
    }
    const QString name = displayName(source);
    const QString place = placePhrase(source, browser);
    // A needsYou alert from a web source with "safari" and "14:05" gives the name followed by "
    // was waiting for you in Safari at 14:05."
    const QString first =
        kind == AlertKind::needsYou
            ? name + QStringLiteral(" was waiting for you") + place + QStringLiteral(" at ") +
                  time + u'.'
            : name + QStringLiteral(" finished") + place + QStringLiteral(" at ") + time + u'.';
    return first + u' ' + outcome(mac, phone, reason, phoneConnected, awayMinutes);
}

} // namespace LastAlertNote
