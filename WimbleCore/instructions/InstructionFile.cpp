/*
 * Converts saved instructions to and from JSON and merges imported ones into an existing list.
 * decode parses the bytes once and then tries the accepted shapes from strict to loose; each
 * reader returns nothing as soon as one part does not fit, which lets the next shape be tried.
 * Full records keep their ids and dates, while loose ones are given new ones. merge works on
 * records already decoded and compares them by title and text alone.
 */
#include "WimbleCore/instructions/InstructionFile.h"

#include "WimbleCore/base/InternetDate.h"
#include "WimbleCore/base/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>

namespace {

QString dateText(const QDateTime &date) {
    return InternetDate::text(date);
}

QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The internet date-time form with whole seconds and a zone designator (Z or an offset).
std::optional<QDateTime> parseDate(const QJsonValue &value) {
    if (!value.isString())
        return std::nullopt;
    return InternetDate::fromText(value.toString());
}

// The canonical 8-4-4-4-12 form; hexadecimal digits of either case, no braces.
std::optional<QUuid> parseId(const QJsonValue &value) {
    // The pattern is checked first because QUuid::fromString also takes the form with braces.
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

// "folder" may be missing or null; any other non-string value fails the record.
bool readFolder(const QJsonObject &object, std::optional<QString> &folder) {
    const QJsonValue value = object.value(QStringLiteral("folder"));
    // `folder` is left as it was, so the caller has to pass it in empty for a missing value to
    // mean no folder.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    folder = value.toString();
    return true;
}

std::optional<Instruction> readFullRecord(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    const auto id = parseId(object.value(QStringLiteral("id")));
    const auto created = parseDate(object.value(QStringLiteral("createdAt")));
    const auto updated = parseDate(object.value(QStringLiteral("updatedAt")));
    // A missing key reads as an undefined value, which is not a string, so it fails here just like
    // a value of the wrong type.
    if (!id || !created || !updated || !title.isString() || !text.isString())
        return std::nullopt;
    Instruction record{*id, title.toString(), text.toString(), std::nullopt, *created, *updated};
    if (!readFolder(object, record.folder))
        return std::nullopt;
    return record;
}

// Ids and dates present in the object are ignored. Only a wrong title, text or folder makes the
// record fail.
std::optional<Instruction> readLooseRecord(const QJsonValue &value, const QDateTime &created,
                                           const QDateTime &updated) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (!title.isString() || !text.isString())
        return std::nullopt;
    Instruction record{QUuid::createUuid(), title.toString(), text.toString(),
                       std::nullopt,        created,          updated};
    if (!readFolder(object, record.folder))
        return std::nullopt;
    return record;
}

// One unreadable record fails the whole array, so no records are dropped silently. An empty array
// succeeds with an empty list.
std::optional<QList<Instruction>> readFullArray(const QJsonValue &value) {
    if (!value.isArray())
        return std::nullopt;
    QList<Instruction> records;
    for (const QJsonValue &item : value.toArray()) {
        auto record = readFullRecord(item);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

std::optional<QList<Instruction>> readLooseArray(const QJsonValue &value,
                                                 const InstructionFile::Clock &now) {
    if (!value.isArray())
        return std::nullopt;
    QList<Instruction> records;
    for (const QJsonValue &item : value.toArray()) {
        // The clock is read twice for each record, and the creation date in its own statement: as
        // two arguments of one call, the order of the readings would be unspecified.
        const QDateTime created = now();
        auto record = readLooseRecord(item, created, now());
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// JSON has a single number type, so 1 and 1.0 both pass and 1.5 does not.
bool isInteger(const QJsonValue &value) {
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::floor(number) == number;
}

std::optional<QList<Instruction>> readFileObject(const QJsonDocument &document) {
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // These two fields only identify the shape: any string and any whole number will do, and
    // neither value is compared with what encode writes.
    if (!object.value(QStringLiteral("app")).isString() ||
        !isInteger(object.value(QStringLiteral("version"))))
        return std::nullopt;
    return readFullArray(object.value(QStringLiteral("instructions")));
}

// Also receives file objects that readFileObject refused. If one full record has an unreadable
// date but good title, text and folder, all records of that file are read as loose ones here, with
// new ids and dates.
std::optional<QList<Instruction>> readWrapped(const QJsonDocument &document,
                                              const InstructionFile::Clock &now) {
    if (!document.isObject())
        return std::nullopt;
    return readLooseArray(document.object().value(QStringLiteral("instructions")), now);
}

QJsonObject recordObject(const Instruction &record) {
    QJsonObject object{{QStringLiteral("createdAt"), dateText(record.createdAt)},
                       {QStringLiteral("id"), idText(record.id)},
                       {QStringLiteral("text"), record.text},
                       {QStringLiteral("title"), record.title},
                       {QStringLiteral("updatedAt"), dateText(record.updatedAt)}};
    // An absent folder leaves the key out, while an empty string is written, so the two stay
    // distinct when read back.
    if (record.folder)
        object.insert(QStringLiteral("folder"), *record.folder);
    return object;
}

// The null character marks where the title ends: without it, title `ab` with text `c` and title
// `a` with text `bc` would give the same key.
QString mergeKey(const Instruction &record) {
    return record.title + QChar(0) + record.text;
}

} // namespace

QByteArray InstructionFile::encode(const QList<Instruction> &instructions) {
    QJsonArray records;
    for (const Instruction &record : instructions)
        records.append(recordObject(record));
    const QJsonObject file{{QStringLiteral("app"), QStringLiteral("Quelp")},
                           {QStringLiteral("instructions"), records},
                           {QStringLiteral("version"), 1}};
    JsonWriter::Style style;
    style.pretty = true;
    return JsonWriter::write(file, style);
}

InstructionFile::Decoded InstructionFile::decode(const QByteArray &bytes, const Clock &now) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    Decoded decoded;
    if (parseError.error != QJsonParseError::NoError) {
        // An Error made without arguments already carries the text for the user; the list of
        // instructions stays empty.
        decoded.error = Error{};
        return decoded;
    }
    std::optional<QList<Instruction>> records = readFileObject(document);
    // The full reading must come before the loose one, which would accept the same records but
    // replace their ids and dates.
    if (!records && document.isArray())
        records = readFullArray(document.array());
    if (!records && document.isArray())
        records = readLooseArray(document.array(), now);
    if (!records)
        records = readWrapped(document, now);
    if (records)
        decoded.instructions = std::move(*records);
    else
        decoded.error = Error{};
    return decoded;
}

// Existing records are kept as they are, even where two of them share a title and text. The folder
// is not compared, so an imported record that differs only in its folder is skipped.
InstructionFile::Merged InstructionFile::merge(const QList<Instruction> &existing,
                                               const QList<Instruction> &imported) {
    Merged merged{existing, 0};
    QSet<QString> seen;
    for (const Instruction &record : existing)
        seen.insert(mergeKey(record));
    for (const Instruction &record : imported) {
        const QString key = mergeKey(record);
        if (seen.contains(key))
            continue;
        // Adding the key at once also catches repeats within the import: two equal new records
        // raise `added` by 1.
        seen.insert(key);
        Instruction copy = record;
        // A new id keeps the copy from sharing one with an existing record, as could happen when
        // an exported file is imported again.
        copy.id = QUuid::createUuid();
        merged.result.append(std::move(copy));
        ++merged.added;
    }
    return merged;
}

InstructionFile::Clock InstructionFile::defaultClock() {
    return [] { return QDateTime::currentDateTimeUtc(); };
}
