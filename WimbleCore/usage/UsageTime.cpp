#include "WimbleCore/usage/UsageTime.h"

#include <QLocale>

namespace UsageTime {

QString shortText(const QDateTime &date, const QDateTime &now) {
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == now.toLocalTime().date())
        return time;
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

} // namespace UsageTime
