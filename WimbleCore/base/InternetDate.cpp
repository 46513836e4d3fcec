/*
 * Converts between moments and RFC 3339 text, with UTC as the one zone that leaves the file. Both
 * readers use one pattern whose groups feed fromMatch, which checks the fields, applies the offset
 * and converts; the stricter reader first tests the text against a narrower pattern.
 */
#include "WimbleCore/base/InternetDate.h"

#include <QRegularExpression>

namespace InternetDate {

namespace {

// Date, time and zone in their groups: 1-6 the fields, 7 the Z, 8-10 an offset's sign, hours
// and minutes.
const QRegularExpression &anyZoneForm() {
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2})"
                       "(?:([Zz])|([+-])([0-9]{2}):?([0-9]{2}))$"));
    return form;
}

// The pattern checks only digits and punctuation, so ranges are tested here:
// "2025-02-30T10:00:00Z" matches it but gives no valid date, hence no result.
std::optional<QDateTime> fromMatch(const QRegularExpressionMatch &m) {
    if (!m.hasMatch())
        return std::nullopt;
    auto number = [&](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // An empty group 7 means no Z, so the offset groups are filled. For "19:04:09+02:00" the
    // offset is (2 * 60 + 0) * 60 = 7200 seconds, and toUTC gives 17:04:09.
    if (m.capturedLength(7) == 0) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(8) == u"-" ? -1 : 1);
    }
    // Built in its own zone from the fields: the local zone never takes part.
    const QDateTime moment(date, time, Qt::OffsetFromUTC, offsetSeconds);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toUTC();
}

} // namespace

QString text(const QDateTime &date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> fromUtcText(const QString &value) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"));
    if (!form.match(value).hasMatch())
        return std::nullopt;
    // The narrower pattern has no groups, so the text is matched again to get the fields.
    return fromMatch(anyZoneForm().match(value));
}

std::optional<QDateTime> fromText(const QString &value) {
    return fromMatch(anyZoneForm().match(value));
}

} // namespace InternetDate
