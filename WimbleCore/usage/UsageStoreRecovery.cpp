/*
 * Guards the usage counts against loss: it copies the counts file into a folder beside it,
 * restores a copy at load when the file is missing, empty or damaged, and merges what is on disk
 * into each save. Loading and saving both fall back on newestGoodCopy, which searches the copies
 * that backUp leaves. A save runs from save through mergeRecord to saveAndFold, where the copy has
 * to be made before the file is replaced. The reset mark inside the file keeps deliberately
 * cleared counts from being refilled from the copies.
 */
#include "WimbleCore/usage/UsageStore.h"

#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The backups, recovery at load, merged saving and reset of the counts file.

namespace {

const QString recentPrefix = QStringLiteral("recent-");
const QString dailyPrefix = QStringLiteral("daily-");
const QString damagedPrefix = QStringLiteral("damaged-");
const QString jsonSuffix = QStringLiteral(".json");

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeAtomically(const QString &path, const QByteArray &bytes) {
    return bool(AtomicFile::write(path, bytes));
}

QStringList listFolder(const QString &folder) {
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A counts file that decodes to records that are not empty.
std::optional<UsageStore::Contents> goodContents(const std::optional<QByteArray> &bytes) {
    if (!bytes)
        return std::nullopt;
    auto contents = UsageStore::decode(*bytes);
    // Contents without records are refused even when they carry the reset mark, so backUp never
    // copies such a file and newestGoodCopy never picks one.
    if (!contents || UsageStore::isEmpty(contents->records))
        return std::nullopt;
    return contents;
}

void removeEntry(const QString &path) {
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// An entry found only on disk may come back if it lies before mayRemoveSince and its millisecond
// is not in mayRemoveExactly. With a bound of 12:00:00.000, an entry at 11:59:59.999 returns and
// one at 12:00:00.000 does not; without a bound only the set decides.
bool allowedBack(const QDateTime &date, const std::optional<QDateTime> &mayRemoveSince,
                 const QSet<qint64> &mayRemoveExactly) {
    return (!mayRemoveSince || date < *mayRemoveSince) &&
           !mayRemoveExactly.contains(UsageStore::ms(date));
}

// Adds to `working` the recent messages and the limit observations of `disk` that it lacks.
void mergeRecord(ServiceUsageRecord &working, const ServiceUsageRecord &disk, const QDateTime &now,
                 const std::optional<QDateTime> &mayRemoveSince,
                 const QSet<qint64> &mayRemoveExactly) {
    QSet<qint64> own;
    for (const QDateTime &message : working.messages)
        own.insert(UsageStore::ms(message));
    QList<QDateTime> extra;
    const qint64 keepMs = UsageCounter::keepSeconds * 1000;
    for (const QDateTime &message : disk.messages) {
        if (message.msecsTo(now) <= keepMs && !own.contains(UsageStore::ms(message)) &&
            allowedBack(message, mayRemoveSince, mayRemoveExactly))
            extra.append(message);
    }
    if (!extra.isEmpty()) {
        working.messages.append(extra);
        std::sort(working.messages.begin(), working.messages.end());
    }

    const auto byDate = [](const LimitObservation &a, const LimitObservation &b) {
        return a.at < b.at;
    };
    for (const LimitScope scope : {LimitScope::window, LimitScope::weekly}) {
        QList<LimitObservation> mine;
        QList<LimitObservation> other;
        QSet<qint64> mineMs;
        for (const LimitObservation &o : working.observations) {
            (o.scope == scope ? mine : other).append(o);
            if (o.scope == scope)
                mineMs.insert(UsageStore::ms(o.at));
        }
        QList<LimitObservation> more;
        for (const LimitObservation &o : disk.observations) {
            if (o.scope == scope && !mineMs.contains(UsageStore::ms(o.at)) &&
                allowedBack(o.at, mayRemoveSince, mayRemoveExactly))
                more.append(o);
        }
        // Nothing changes when the disk adds nothing or this scope already holds rememberTimes
        // entries. If rememberTimes were 5, with 3 of our own and 4 more, min(5, 7) is 5, above 3,
        // so the seven are joined, sorted and the latest 5 kept; with 5 of our own, the disk's are
        // ignored.
        const auto joinedCount = mine.size() + more.size();
        if (std::min<qsizetype>(UsageCounter::rememberTimes, joinedCount) <= mine.size())
            continue;
        QList<LimitObservation> joined = mine + more;
        std::stable_sort(joined.begin(), joined.end(), byDate);
        joined = joined.mid(std::max<qsizetype>(0, joined.size() - UsageCounter::rememberTimes));
        working.observations = other + joined;
        std::stable_sort(working.observations.begin(), working.observations.end(), byDate);
    }

    // The window's start is taken from disk only along with messages from there, and never
    // replaces one already set.
    if (!working.windowStart && !extra.isEmpty())
        working.windowStart = disk.windowStart;
}

} // namespace

QString UsageStore::backups() const {
    return QFileInfo(m_url).absolutePath() + QStringLiteral("/Usage backups");
}

// UTC and fixed-width fields make text order follow time order, which damagedFiles relies on:
// 2025-03-09 08:15:00.250 UTC becomes 20250309-081500-250.
QString UsageStore::stamp(const QDateTime &date) const {
    return date.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QStringList UsageStore::backupFiles() const {
    QStringList files;
    for (const QString &name : listFolder(backups())) {
        if (name.endsWith(jsonSuffix) &&
            (name.startsWith(recentPrefix) || name.startsWith(dailyPrefix)))
            files.append(backups() + QLatin1Char('/') + name);
    }
    // Sorting by the names themselves would put every recent- copy ahead of every daily- one,
    // whatever their dates. newestGoodCopy and the pruning in backUp both depend on this order.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString &a, const QString &b) { return order(a) > order(b); });
    return files;
}

QStringList UsageStore::damagedFiles() const {
    QStringList files;
    for (const QString &name : listFolder(backups())) {
        if (name.startsWith(damagedPrefix))
            files.append(backups() + QLatin1Char('/') + name);
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::optional<UsageStore::Contents> UsageStore::newestGoodCopy() const {
    for (const QString &copy : backupFiles()) {
        if (auto contents = goodContents(readFile(copy)))
            return contents;
    }
    return std::nullopt;
}

void UsageStore::backUp() {
    const auto bytes = readCounts();
    if (!goodContents(bytes))
        return;
    QDir().mkpath(backups());
    QDateTime at = m_now();
    // Two backups in the same millisecond would share a name and the second would replace the
    // first, so the stamp moves on until it is free.
    while (QFileInfo::exists(backups() + QLatin1Char('/') + recentPrefix + stamp(at) + jsonSuffix))
        at = at.addMSecs(1);
    const QString name = stamp(at);
    if (!writeAtomically(backups() + QLatin1Char('/') + recentPrefix + name + jsonSuffix, *bytes))
        return;
    // The first eight characters are the UTC day: for 20250309-081500-250, an existing file
    // starting with daily-20250309 means no second daily copy is made.
    const QString today = dailyPrefix + name.left(8);
    const QStringList existing = backupFiles();
    const bool hasDaily = std::any_of(existing.cbegin(), existing.cend(), [&](const QString &path) {
        return QFileInfo(path).fileName().startsWith(today);
    });
    if (!hasDaily)
        writeAtomically(backups() + QLatin1Char('/') + dailyPrefix + name + jsonSuffix, *bytes);

    // Each kind is counted by itself from the front of the sorted list, so with a keep of 3 the
    // fourth and later go. A failed write of the recent copy has already returned above, so it
    // costs no old copy.
    for (const auto &[prefix, keep] :
         {std::pair{recentPrefix, keepRecent}, std::pair{dailyPrefix, keepDaily}}) {
        int seen = 0;
        for (const QString &path : backupFiles()) {
            if (QFileInfo(path).fileName().startsWith(prefix) && ++seen > keep)
                QFile::remove(path);
        }
    }
}

void UsageStore::setAside() {
    QDir().mkpath(backups());
    QDir().rename(m_url,
                  backups() + QLatin1Char('/') + damagedPrefix + stamp(m_now()) + jsonSuffix);
    const QStringList damaged = damagedFiles();
    for (qsizetype i = keepDamaged; i < damaged.size(); ++i)
        removeEntry(damaged[i]);
}

UsageStore::Loaded UsageStore::loadCounts() {
    QString reason;
    // A file that is there but cannot be read (no permission, a folder in its place) is neither
    // empty nor damaged: nothing is restored over it or set aside.
    if (const AtomicFile::ReadResult probe = AtomicFile::read(m_url); probe.unreadable())
        return {{}, LoadResult::unreadable(AtomicFile::describeError(probe.error))};
    const bool exists = QFileInfo::exists(m_url);
    if (exists) {
        const auto bytes = readCounts();
        if (!bytes || bytes->isEmpty()) {
            reason = QStringLiteral("empty");
        } else if (const auto contents = decode(*bytes)) {
            // No records with the reset mark is a valid state and loads as it is; without the mark
            // it is treated as a loss and a copy is looked for.
            if (!isEmpty(contents->records) || contents->reset)
                return {contents->records, LoadResult::fine()};
            reason = QStringLiteral("empty");
        } else {
            reason = QStringLiteral("damaged");
        }
    } else {
        // A missing file is a new start only when there are no copies at all; if copies exist but
        // none is usable, the result is lost with "missing".
        if (backupFiles().isEmpty())
            return {{}, LoadResult::newStart()};
        reason = QStringLiteral("missing");
    }

    if (const auto copy = newestGoodCopy()) {
        // Damaged bytes are moved away before write puts the copy in their place, so they survive
        // under a damaged- name; an empty file is simply replaced.
        if (reason == QLatin1String("damaged"))
            setAside();
        write(copy->records);
        return {copy->records, LoadResult::restored(reason)};
    }
    // With no usable copy, a file that decodes but has no records is a new start. Bytes that do
    // not decode go on to be set aside and reported as lost.
    if (reason == QLatin1String("empty")) {
        const auto bytes = readCounts();
        if (bytes && decode(*bytes))
            return {{}, LoadResult::newStart()};
    }
    if (QFileInfo::exists(m_url))
        setAside();
    return {{}, LoadResult::lost(reason)};
}

UsageStore::Records UsageStore::save(const Records &records,
                                     const std::optional<QDateTime> &mayRemoveSince,
                                     const QSet<qint64> &mayRemoveExactly) {
    std::optional<Records> disk;
    const auto bytes = readCounts();
    const auto contents = bytes ? decode(*bytes) : std::nullopt;
    // A reset file counts as the disk's state even without records; falling back to the copies
    // here could bring back counts that were cleared.
    if (contents && (!isEmpty(contents->records) || contents->reset)) {
        disk = contents->records;
    } else {
        if (QFileInfo::exists(m_url) && !contents)
            setAside();
        if (const auto copy = newestGoodCopy())
            disk = copy->records;
    }

    Records result = records;
    if (disk) {
        for (auto it = disk->cbegin(); it != disk->cend(); ++it) {
            const bool known = result.contains(it.key());
            ServiceUsageRecord working = result.value(it.key());
            mergeRecord(working, it.value(), m_now(), mayRemoveSince, mayRemoveExactly);
            // A service known only from disk gets a record only if some message or observation
            // survived the merge; one the caller passed in stays even when empty.
            if (known || !working.messages.isEmpty() || !working.observations.isEmpty())
                result.insert(it.key(), working);
        }
    }

    saveAndFold(result);
    return result;
}

bool UsageStore::saveAndFold(Records &result) {
    // The new counts file holds everything the journal held: once it is verified, a fresh journal
    // under the same new name continues it. Until then the old journal stays, and so does the
    // copy of the old file (which names it) that a failed write puts back.
    const QString name = newJournalName();
    backUp();
    if (write(result, name)) {
        startJournal(name);
        return true;
    }
    const QStringList copies = backupFiles();
    if (!copies.isEmpty()) {
        const auto copyBytes = readFile(copies.first());
        if (copyBytes && decode(*copyBytes))
            writeAtomically(m_url, *copyBytes);
    }
    return false;
}

bool UsageStore::reset() {
    // The reset file goes first: until it is verified on disk, the backups stay, so a failed
    // or interrupted reset never leaves the old counts without their copies.
    const QString name = newJournalName();
    const bool folderExists = QFileInfo::exists(QFileInfo(m_url).absolutePath());
    if (folderExists) {
        // An empty result from readCounts also differs from `bytes`, so a failed read ends the
        // reset just as wrong content does, before any copy is removed.
        const QByteArray bytes = encode({}, true, name);
        if (!writeAtomically(m_url, bytes) || readCounts() != bytes)
            return false;
        startJournal(name); // the old journal no longer continues the file
        QFile::remove(previousJournal());
    }
    QDir(backups()).removeRecursively();
    for (const QString &damaged : damagedFiles())
        removeEntry(damaged);
    return true;
}
