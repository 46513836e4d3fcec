#include "WimbleCore/base/ClockTime.h"

#include <QRegularExpression>

namespace ClockTime {

QString withoutSeconds(const QString &shortFormat) {
    // Seconds and the one separator before them; a quoted part never holds them in practice.
    static const QRegularExpression seconds(QStringLiteral("[^Hhmaps'\\s]?s+"));
    QString format = shortFormat;
    format.remove(seconds);
    return format.trimmed();
}

QString format(const QLocale &locale) {
    return withoutSeconds(locale.timeFormat(QLocale::ShortFormat));
}

QString text(const QTime &time, const QLocale &locale) {
    return locale.toString(time, format(locale));
}

} // namespace ClockTime
