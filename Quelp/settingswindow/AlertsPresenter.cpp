/*
 * Turns a snapshot of the settings and alert state into the rows and texts the Alerts page shows,
 * and converts the numbers typed or picked there. Nothing is kept between calls, so the page can
 * ask again on each change.
 */
#include "Quelp/settingswindow/AlertsPresenter.h"

#include "Quelp/look/NoteTexts.h"
#include "Quelp/settings/Settings.h"

#include <algorithm>

namespace AlertsPresenter {

Rows rows(const Input &input) {
    Rows rows;
    rows.checkingAlerts = !input.notificationsAllowed.has_value();
    // An empty optional is not equal to false, so before the server has answered only the checking
    // row shows, never both.
    rows.switchedOff = input.notificationsAllowed == false;
    rows.lastAlert = input.hasLastAlertNote;
    rows.playfulOffLine = input.alertSound == QLatin1String("frog") && !input.playful;
    rows.explainer = input.desktopAlerts && !input.trusted;
    rows.safariCard = input.safariInstalled;
    rows.phone =
        input.phoneOffered || input.haveIPhoneApp ? PhoneSection::setUp : PhoneSection::comingSoon;
    rows.connectPhone = rows.phone == PhoneSection::setUp && input.phoneAlerts;
    rows.quietPickers = input.quietHoursEnabled;
    rows.phoneResult = input.hasLastPhoneResult;
    rows.awayUnknown = input.awayOnly && !input.idleKnown;
    return rows;
}

QString checkingText() {
    return QStringLiteral("Checking that your desktop can show alerts from Quelp…");
}

QString noServiceText(const DesktopSettingsGuide &guide) {
    return NoteTexts::noNotificationService(guide, checkAgain);
}

QString checkAgainHint() {
    return QStringLiteral("Asks again whether a notification service answers");
}

QString playfulOffText() {
    return QStringLiteral(
        "Playful is off (Settings → General), so you'll hear the standard sound.");
}

std::optional<qint64> typedMinutes(const QString &text, const QLocale &locale) {
    bool ok = false;
    const qint64 value = locale.toLongLong(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 awayBound(qint64 minutes) {
    return std::clamp<qint64>(minutes, 1, Settings::mostAwayMinutes);
}

QTime timeOfDay(qint64 minutes) {
    constexpr qint64 day = 24 * 60;
    // The second modulo brings negative minutes into the day: -30 stays -30, becomes 1410 and
    // gives 23:30, while 1500 gives 60, which is 01:00.
    const qint64 within = ((minutes % day) + day) % day;
    return QTime(int(within / 60), int(within % 60), 0);
}

qint64 minutesOf(const QTime &time) {
    // An invalid QTime reports -1 for its hour and minute, so it is counted as midnight instead.
    if (!time.isValid())
        return 0;
    return qint64(time.hour()) * 60 + time.minute();
}

} // namespace AlertsPresenter
