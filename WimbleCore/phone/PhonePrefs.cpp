/*
 * Reads and writes a phone's alert choices as JSON, and answers from them whether an alert should
 * go out and with which sound. Reading is all or nothing: one required key that is missing or of
 * the wrong type rejects the whole record, so a caller never gets half-filled choices. The
 * delivery decision looks at the kind of alert first and at the clock last, in the phone's zone.
 */
#include "WimbleCore/phone/PhonePrefs.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// JSON numbers arrive as doubles, so 420.0 is accepted and 420.5 is not. The range is tested
// before the cast because converting a double that does not fit an int is undefined.
std::optional<int> wholeNumber(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

// An identifier this computer does not know falls back to its own zone, so the quiet-hours test
// still has a valid clock.
QTimeZone zoneNamed(const QString &id) {
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

} // namespace

PhonePrefs::PhonePrefs() : timeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId())) {}

QJsonObject PhonePrefs::toJson() const {
    QJsonObject json{
        {QStringLiteral("finished"), finished},         {QStringLiteral("waiting"), waiting},
        {QStringLiteral("quietHoursOn"), quietHoursOn}, {QStringLiteral("quietStart"), quietStart},
        {QStringLiteral("quietEnd"), quietEnd},         {QStringLiteral("timeZone"), timeZone}};
    if (playful)
        json.insert(QStringLiteral("playful"), *playful);
    if (sound)
        json.insert(QStringLiteral("sound"), *sound);
    return json;
}

std::optional<PhonePrefs> PhonePrefs::fromJson(const QJsonObject &json) {
    const QJsonValue finished = json.value(QStringLiteral("finished")),
                     waiting = json.value(QStringLiteral("waiting")),
                     quietOn = json.value(QStringLiteral("quietHoursOn")),
                     zone = json.value(QStringLiteral("timeZone"));
    const std::optional<int> start = wholeNumber(json.value(QStringLiteral("quietStart")));
    const std::optional<int> end = wholeNumber(json.value(QStringLiteral("quietEnd")));
    // A missing key reads as undefined, which fails these type tests just as a wrong type does.
    if (!finished.isBool() || !waiting.isBool() || !quietOn.isBool() || !start || !end ||
        !zone.isString())
        return std::nullopt;
    PhonePrefs prefs;
    prefs.finished = finished.toBool();
    prefs.waiting = waiting.toBool();
    prefs.quietHoursOn = quietOn.toBool();
    prefs.quietStart = *start;
    prefs.quietEnd = *end;
    prefs.timeZone = zone.toString();
    // Optional keys: absent or null means not chosen; any other type fails the record.
    const QJsonValue playful = json.value(QStringLiteral("playful")),
                     sound = json.value(QStringLiteral("sound"));
    if (playful.isBool())
        prefs.playful = playful.toBool();
    else if (!playful.isUndefined() && !playful.isNull())
        return std::nullopt;
    if (sound.isString())
        prefs.sound = sound.toString();
    else if (!sound.isUndefined() && !sound.isNull())
        return std::nullopt;
    return prefs;
}

std::optional<PhonePrefs> PhonePrefs::fromJsonBytes(const QByteArray &bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Bytes that do not parse give a null document, so broken JSON and a top-level array both end
    // here.
    if (!doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

QString PhonePrefs::soundChoice() const {
    const QString choice = sound.value_or(QStringLiteral("frog"));
    // An unset playful is not equal to false, so only an explicit choice of the plain voice
    // switches the sound. Another sound, say "bell", is kept even then.
    if (choice == QLatin1String("frog") && playful == false)
        return QStringLiteral("standard");
    return choice;
}

bool PhonePrefs::wants(const QString &kind, const QDateTime &at) const {
    if (kind == QLatin1String("done") && !finished)
        return false;
    if (kind == QLatin1String("needs_you") && !waiting)
        return false;
    // Test alerts ignore quiet hours. A kind not named above has no switch of its own and is held
    // back by quiet hours alone.
    if (!quietHoursOn || kind == QLatin1String("test"))
        return true;
    const QTime local = at.toTimeZone(zoneNamed(timeZone)).time();
    const int minute = local.hour() * 60 + local.minute();
    if (quietStart == quietEnd)
        return true; // no quiet time at all, not a whole day of it
    // With 1320 to 420, 23:30 is minute 1410 and quiet, 06:59 is 419 and quiet, and 07:00 is 420
    // and wanted.
    if (quietStart > quietEnd)
        return !(minute >= quietStart || minute < quietEnd); // across midnight
    // The start is included and the end is not: 780 to 840 silences 13:00 but lets 14:00 through.
    return !(quietStart <= minute && minute < quietEnd);
}
