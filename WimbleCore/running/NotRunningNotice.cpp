/*
 * Decides whether a start follows a long enough gap in running, and builds the title and body of
 * the notice about it. The body takes its time phrase from when(), which in turn asks
 * monthDayFormat() for the order of day and month. Nothing is stored here: the clock, zone and
 * locale all come from the caller.
 */
#include "WimbleCore/running/NotRunningNotice.h"

#include "WimbleCore/base/ClockTime.h"
#include "WimbleCore/running/StartAtLogin.h"

namespace NotRunningNotice {

bool shouldShow(const std::optional<QDateTime> &lastRun, const QDateTime &now,
                bool onboardingDone) {
    if (!onboardingDone || !lastRun || !lastRun->isValid())
        return false;
    // A last run later than now gives a negative count, so nothing is shown. 599 seconds gives
    // false, 600 gives true.
    return lastRun->secsTo(now) >= minimumGap;
}

QString title(bool playful) {
    return playful ? QStringLiteral("I wasn't running for a while")
                   : QStringLiteral("Quelp wasn't running");
}

QString body(const QDateTime &lastRun, const QDateTime &now, bool startsAtLogin, bool playful,
             const QTimeZone &zone, const QLocale &locale) {
    QString text = playful ? QStringLiteral("I last ran ") : QStringLiteral("Quelp last ran ");
    text += when(lastRun, now, zone, locale);
    text +=
        playful
            ? QStringLiteral(", so I couldn't tap you on the shoulder after that. I'm back now.")
            : QStringLiteral(", so it couldn't alert you after that. It's running again now.");
    if (!startsAtLogin) {
        text += playful ? QStringLiteral(" To have me start with your computer, turn on “")
                        : QStringLiteral(" To start it automatically, turn on “");
        text += StartAtLogin::label();
        text += QStringLiteral("” in Quelp's Settings → General.");
    }
    return text;
}

QString monthDayFormat(const QLocale &locale) {
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = pattern.indexOf(QLatin1Char('d'));
    const qsizetype month = pattern.indexOf(QLatin1Char('M'));
    // "dd/MM/yyyy" has the day at 0 and the month at 3, so it gives "d MMM"; "M/d/yy" gives "MMM
    // d", as does a pattern lacking either letter.
    if (day >= 0 && month >= 0 && day < month)
        return QStringLiteral("d MMM");
    return QStringLiteral("MMM d");
}

QString when(const QDateTime &date, const QDateTime &now, const QTimeZone &zone,
             const QLocale &locale) {
    const QDateTime local = date.toTimeZone(zone);
    const QDateTime localNow = now.toTimeZone(zone);
    QString time = ClockTime::text(local.time(), locale);
    // U+202F is the narrow no-break space that some locales put before AM or PM; an ordinary space
    // takes its place.
    time.replace(QChar(0x202F), QLatin1Char(' '));
    if (local.date() == localNow.date())
        return QStringLiteral("today at ") + time;
    // Calendar days are compared, not 24-hour spans: at 00:05, a run at 23:50 was "yesterday",
    // though only 15 minutes ago.
    const QDate dayBefore = localNow.addDays(-1).date();
    if (dayBefore.isValid() && local.date() == dayBefore)
        return QStringLiteral("yesterday at ") + time;
    return QStringLiteral("on ") + locale.toString(local.date(), monthDayFormat(locale)) +
           QStringLiteral(" at ") + time;
}

} // namespace NotRunningNotice
