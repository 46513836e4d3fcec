#include "WimbleCore/usage/UsageStore.h"

#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageDate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <unistd.h>

// The journal of counted changes beside the counts file: its lines, appending, and the replay
// and fold at load.
//
// Each line is the first 16 hexadecimal digits of the SHA-256 checksum of a compact JSON object,
// a space and the object. The first line names the journal ({"journal": name}); each further one
// is a change ({"at": ms, "service": raw} for a message, with "limit": scope for a limit
// reached, and "copy": true when the file the journal continues holds it already).

namespace {

const QString journalKey = QStringLiteral("journal");
const QString serviceKey = QStringLiteral("service");
const QString atKey = QStringLiteral("at");
const QString limitKey = QStringLiteral("limit");
const QString copyKey = QStringLiteral("copy");
constexpr qsizetype checksumDigits = 16;

QByteArray lineChecksum(const QByteArray &json) {
    return UsageStore::checksum(QString::fromUtf8(json)).left(checksumDigits).toLatin1();
}

QByteArray line(const QJsonObject &object) {
    const QByteArray json = JsonWriter::compact(object);
    return lineChecksum(json) + ' ' + json + '\n';
}

// The object of one line whose checksum holds; nothing for a torn or damaged line.
std::optional<QJsonObject> readLine(const QByteArray &text) {
    const qsizetype space = text.indexOf(' ');
    if (space != checksumDigits)
        return std::nullopt;
    const QByteArray json = text.mid(space + 1);
    if (lineChecksum(json) != text.left(space))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<UsageStore::Change> changeFrom(const QJsonObject &object) {
    const auto service = usageServiceFromRaw(object.value(serviceKey).toString());
    const QJsonValue at = object.value(atKey);
    if (!service || !at.isDouble())
        return std::nullopt;
    UsageStore::Change change{*service, UsageDate::fromMSecs(qint64(at.toDouble())), std::nullopt};
    if (object.contains(limitKey)) {
        change.limit = limitScopeFromRaw(object.value(limitKey).toString());
        if (!change.limit)
            return std::nullopt;
    }
    return change;
}

QByteArray changeLine(const UsageStore::Change &change, bool copy) {
    QJsonObject object{{serviceKey, rawValue(change.service)},
                       {atKey, double(UsageStore::ms(change.at))}};
    if (change.limit)
        object.insert(limitKey, rawValue(*change.limit));
    if (copy)
        object.insert(copyKey, true);
    return line(object);
}

bool sameMs(const QDateTime &a, const QDateTime &b) {
    return UsageStore::ms(a) == UsageStore::ms(b);
}

} // namespace

QString UsageStore::journal() const {
    QString path = m_url;
    if (path.endsWith(QStringLiteral(".json")))
        path.chop(5);
    return path + QStringLiteral(".journal");
}

QString UsageStore::previousJournal() const {
    return journal() + QStringLiteral(".previous");
}

QString UsageStore::newJournalName() const {
    return stamp(m_now()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate(), 16);
}

void UsageStore::apply(Records &records, const QList<Change> &changes, bool skipKnown) {
    for (const Change &change : changes) {
        ServiceUsageRecord record = records.value(change.service);
        if (change.limit) {
            const bool known =
                std::any_of(record.observations.cbegin(), record.observations.cend(),
                            [&](const LimitObservation &o) {
                                return o.scope == *change.limit && sameMs(o.at, change.at);
                            });
            if ((skipKnown && known) ||
                !UsageCounter::limitHit(record, change.at, change.service, *change.limit))
                continue;
        } else {
            const bool known =
                std::any_of(record.messages.cbegin(), record.messages.cend(),
                            [&](const QDateTime &m) { return sameMs(m, change.at); });
            if (skipKnown && known)
                continue;
            UsageCounter::record(record, change.at, change.service);
        }
        records.insert(change.service, record);
    }
}

std::optional<UsageStore::JournalText> UsageStore::readJournal(const QString &path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const auto header = readLine(lines.value(0));
    if (!header || !header->value(journalKey).isString())
        return std::nullopt;
    JournalText text{header->value(journalKey).toString(), {}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (const auto object = readLine(lines[i]))
            if (const auto change = changeFrom(*object))
                (object->value(copyKey).toBool() ? text.copies : text.changes).append(*change);
    }
    return text;
}

std::optional<QString> UsageStore::journalName() const {
    QFile file(journal());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray first = file.readLine(4096);
    if (first.endsWith('\n'))
        first.chop(1);
    const auto header = readLine(first);
    if (!header || !header->value(journalKey).isString())
        return std::nullopt;
    return header->value(journalKey).toString();
}

bool UsageStore::startJournal(const QString &name) {
    // The journal before stays beside it until the next fold: should the new counts file be
    // damaged, the copy it is recovered from is older, and both journals are replayed onto it.
    ::rename(QFile::encodeName(journal()).constData(),
             QFile::encodeName(previousJournal()).constData());
    return bool(AtomicFile::write(journal(), line(QJsonObject{{journalKey, name}})));
}

bool UsageStore::appendToJournal(const QList<Change> &changes, bool copies) {
    QByteArray bytes;
    for (const Change &change : changes)
        bytes += changeLine(change, copies);
    QFile file(journal());
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    // A line torn by an earlier crash is ended first, so that it stays one skipped line.
    if (size > 0 && file.seek(size - 1) && file.read(1) != "\n")
        bytes.prepend('\n');
    if (!file.seek(size) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fdatasync(file.handle()) != 0)
        return false;
    // Read back, as every write of the counts is.
    return file.seek(size) && file.read(bytes.size()) == bytes;
}

bool UsageStore::foldDue() const {
    const std::optional<QString> name = journalName();
    return !name || QFileInfo(journal()).size() >= foldBytes ||
           name->left(8) != stamp(m_now()).left(8);
}

std::optional<UsageStore::Records> UsageStore::record(const QList<Change> &changes,
                                                      const Records &records, bool foldIfDue) {
    const bool due =
        !journalName() || QFileInfo(journal()).size() >= mustFoldBytes || (foldIfDue && foldDue());
    if (!due && appendToJournal(changes))
        return std::nullopt;
    Records merged = save(records);
    // The changes go into the new journal too, marked as held by the file: the first file has
    // no copy from before it, and should it be damaged, they come back from here.
    appendToJournal(changes, true);
    return merged;
}

std::optional<UsageStore::Records> UsageStore::onDisk() const {
    const auto bytes = readCounts();
    auto file = bytes ? decode(*bytes) : std::nullopt;
    if (!file)
        return std::nullopt;
    const auto text = readJournal(journal());
    if (text && !text->name.isEmpty() && text->name == file->journal)
        apply(file->records, text->changes, false);
    return file->records;
}

UsageStore::Loaded UsageStore::load() {
    Loaded loaded = loadCounts();
    return replayJournal(std::move(loaded));
}

UsageStore::Loaded UsageStore::replayJournal(Loaded loaded) {
    if (loaded.result.kind == LoadResult::Kind::unreadable)
        return loaded; // nothing is written while the file cannot be read
    const std::optional<JournalText> text = readJournal(journal());
    const bool fine = loaded.result.kind == LoadResult::Kind::fine;
    QList<Change> changes;
    if (fine) {
        if (!text)
            return loaded;
        const auto bytes = readCounts();
        const auto file = bytes ? decode(*bytes) : std::nullopt;
        if (!file || text->name.isEmpty() || file->journal != text->name) {
            QFile::remove(journal()); // an old journal, folded already
            return loaded;
        }
        changes = text->changes; // exactly what came after the file
    } else {
        // After a recovery both journals are replayed, whatever file they continued: what they
        // hold is newer than the copy put back, and what the copy already holds is skipped.
        if (const auto previous = readJournal(previousJournal()))
            changes = previous->copies + previous->changes;
        if (text)
            changes += text->copies + text->changes;
    }
    if (changes.isEmpty())
        return loaded;
    apply(loaded.records, changes, !fine);
    loaded.records = save(loaded.records);
    // With no good copy, what the journals gave back is still a recovery.
    if (loaded.result.kind == LoadResult::Kind::lost && !isEmpty(loaded.records))
        loaded.result = LoadResult::restored(loaded.result.reason);
    return loaded;
}
