/*
 * Turns usage records into the bytes of the counts file and back, and writes them with a check.
 * encode puts the records into a text, and that text with its checksum into an envelope; decode
 * undoes this in reverse and gives nothing as soon as one step fails. write compares what
 * readCounts finds on disk with the bytes it meant to store. The static helpers for dates,
 * checksums and file names hold no state.
 */
#include "WimbleCore/usage/UsageStore.h"

#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/JsonWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

// The counts file's format: encoding, decoding and the verified write.

namespace {

// Goes into each envelope written; decode asks only for a whole number and does not compare it
// with this one.
constexpr int currentFormat = 2;

// The records object, keyed by the services' raw values; nothing when a record is unreadable.
std::optional<UsageStore::Records> recordsFromObject(const QJsonObject &object) {
    UsageStore::Records records;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // The record is parsed before its key is looked at, so an unreadable one rejects the whole
        // object even under an unknown service name. A readable one under an unknown name is left
        // out.
        const auto record = ServiceUsageRecord::fromJson(it.value());
        if (!record)
            return std::nullopt;
        if (const auto service = usageServiceFromRaw(it.key()))
            records.insert(*service, *record);
    }
    return records;
}

std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool isWholeNumber(const QJsonValue &value) {
    // JSON numbers arrive as doubles, so 2 and 2.0 pass while 2.5 does not.
    return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
}

} // namespace

UsageStore::UsageStore(QString url, Clock now) : m_url(std::move(url)), m_now(std::move(now)) {}

QDateTime UsageStore::systemClock() {
    return QDateTime::currentDateTimeUtc();
}

QString UsageStore::LoadResult::text() const {
    switch (kind) {
    case Kind::restored:
        return QStringLiteral("restored(\"%1\")").arg(reason);
    case Kind::lost:
        return QStringLiteral("lost(\"%1\")").arg(reason);
    case Kind::newStart:
        return QStringLiteral("new");
    case Kind::fine:
        return QStringLiteral("fine");
    case Kind::unreadable:
        return QStringLiteral("unreadable(\"%1\")").arg(reason);
    }
    return {};
}

QString UsageStore::checksum(const QString &text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool UsageStore::isEmpty(const Records &records) {
    for (const ServiceUsageRecord &record : records) {
        // A service that is present with an empty record still counts as empty.
        if (!record.messages.isEmpty() || !record.observations.isEmpty())
            return false;
    }
    return true;
}

qint64 UsageStore::ms(const QDateTime &date) {
    constexpr qint64 lowest = -100000000000000LL; // -10^11 s
    // The same lower bound as the clamp in UsageDate::fromJson, so a date raised to it keeps its
    // identity after being written and read again.
    return std::max(date.toMSecsSinceEpoch(), lowest);
}

QString UsageStore::order(const QString &path) {
    // The folder is dropped first, so a dash in a directory name cannot be taken for the one in
    // the file name: "a-b/x-1.json" gives "-1.json".
    const QString name = QFileInfo(path).fileName();
    const auto dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : name.mid(dash);
}

QByteArray UsageStore::encode(const Records &records, bool reset, const QString &journal) {
    QJsonObject inner;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        inner.insert(rawValue(it.key()), it.value().toJson());
    // The records are embedded as a string, not as a nested object, so the checksum covers an
    // exact text that survives parsing of the envelope.
    const QString recordsText = QString::fromUtf8(JsonWriter::compact(inner));

    QJsonObject envelope;
    envelope.insert(QStringLiteral("format"), currentFormat);
    envelope.insert(QStringLiteral("checksum"), checksum(recordsText));
    envelope.insert(QStringLiteral("records"), recordsText);
    if (reset)
        envelope.insert(QStringLiteral("reset"), true);
    // Left out when empty; decode reads a missing name back as an empty one.
    if (!journal.isEmpty())
        envelope.insert(QStringLiteral("journal"), journal);
    return JsonWriter::compact(envelope);
}

std::optional<UsageStore::Contents> UsageStore::decode(const QByteArray &bytes) {
    const auto object = parseObject(bytes);
    if (!object)
        return std::nullopt;
    const QJsonValue format = object->value(QStringLiteral("format"));
    const QJsonValue sum = object->value(QStringLiteral("checksum"));
    const QJsonValue text = object->value(QStringLiteral("records"));
    const QJsonValue reset = object->value(QStringLiteral("reset"));
    // All the fields must have the right type; otherwise the object is tried as bare records.
    const bool isEnvelope = isWholeNumber(format) && sum.isString() && text.isString() &&
                            (reset.isUndefined() || reset.isNull() || reset.isBool());
    if (!isEnvelope) {
        // The older form: the records object itself, without an envelope.
        auto records = recordsFromObject(*object);
        if (!records)
            return std::nullopt;
        // An empty object also ends here and is a good file with no records.
        return Contents{std::move(*records), false, {}};
    }
    // Checked before the inner text is parsed, so altered records are refused even when they are
    // still valid JSON.
    if (checksum(text.toString()) != sum.toString())
        return std::nullopt;
    const auto inner = parseObject(text.toString().toUtf8());
    if (!inner)
        return std::nullopt;
    auto records = recordsFromObject(*inner);
    if (!records)
        return std::nullopt;
    return Contents{std::move(*records), reset.toBool(false),
                    object->value(QStringLiteral("journal")).toString()};
}

bool UsageStore::write(const Records &records, const QString &journal) {
    const QByteArray bytes = encode(records, false, journal);
    // The folder may not exist yet at the first save; a failure here shows in the write that
    // follows.
    QDir().mkpath(QFileInfo(m_url).absolutePath());
    if (!AtomicFile::write(m_url, bytes))
        return false;
    const auto readBack = readCounts();
    // True only when the file holds exactly the bytes just encoded, so a failed read counts as a
    // failed write.
    return readBack && *readBack == bytes;
}

std::optional<QByteArray> UsageStore::readCounts() const {
    QFile file(m_url);
    if (QFileInfo(m_url).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this test a partial read would pass
    // for the whole file. An empty file gives empty bytes, not nothing.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
