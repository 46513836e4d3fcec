#pragma once

#include "WimbleCore/usage/LimitScope.h"
#include "WimbleCore/usage/ServiceUsageRecord.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Keeps the usage records in "usage-counts.json": an envelope with a format number, the SHA-256
// checksum of the records text and the records text itself, so damage on disk is recognised.
// Every write is read back to verify it. Beside the file, the "Usage backups" folder holds
// rotating copies (5 recent, 4 daily) and up to 2 damaged files set aside. Loading recovers from
// the newest good copy; saving merges what the disk holds and memory lacks, so one bad write
// loses nothing. All work is synchronous; file-system errors are swallowed and only the load
// result and the write's verification tell what happened. Nothing is kept between calls.
//
// So that counting one message costs what changed and not the whole history, each count may go
// to "usage-counts.journal" beside the file instead: one checksummed line per change, appended
// and flushed to the disk. The journal names the counts file it continues (both carry the same
// journal name), so at load exactly its changes are added; it is folded into the counts file by a
// full save when it grows past `foldBytes` or was begun on an earlier day, and at every load. A
// torn or damaged line is skipped. After a recovery from a copy, the journals are replayed onto
// it, skipping what the copy holds.
class UsageStore {
public:
    using Records = QMap<UsageServiceID, ServiceUsageRecord>;
    using Clock = std::function<QDateTime()>;

    struct LoadResult {
        // unreadable: the file exists but cannot be read; nothing is restored over it.
        enum class Kind { restored, lost, newStart, fine, unreadable };
        Kind kind = Kind::newStart;
        QString reason; // "empty", "damaged" or "missing", for restored and lost

        static LoadResult restored(const QString &reason) { return {Kind::restored, reason}; }
        static LoadResult lost(const QString &reason) { return {Kind::lost, reason}; }
        static LoadResult newStart() { return {Kind::newStart, {}}; }
        static LoadResult fine() { return {Kind::fine, {}}; }
        static LoadResult unreadable(const QString &why) { return {Kind::unreadable, why}; }

        // new, fine, restored("damaged"), lost("empty"), ...
        QString text() const;
        bool operator==(const LoadResult &other) const = default;
    };

    struct Loaded {
        Records records;
        LoadResult result;
    };

    // A decoded counts file.
    struct Contents {
        Records records;
        bool reset = false;
        QString journal; // the name of the journal that continues it; empty in older files
    };

    // One counted change, as the journal keeps it: a message, or a limit reached.
    struct Change {
        UsageServiceID service = UsageServiceID::claude;
        QDateTime at;
        std::optional<LimitScope> limit; // none: a message
        bool operator==(const Change &other) const = default;
    };

    static constexpr int keepRecent = 5;
    static constexpr int keepDaily = 4;
    static constexpr int keepDamaged = 2;
    // A journal past `foldBytes` or begun on an earlier day is due to be folded (`foldDue`);
    // one past `mustFoldBytes` is folded by the next count whatever the caller asked.
    static constexpr qint64 foldBytes = 262'144;
    static constexpr qint64 mustFoldBytes = 4 * 1'048'576;

    explicit UsageStore(QString url, Clock now = systemClock);

    const QString &url() const { return m_url; }
    // The "Usage backups" folder beside the counts file.
    QString backups() const;
    // Recent and daily copies, newest first.
    QStringList backupFiles() const;
    // The journal beside the counts file.
    QString journal() const;

    // Reads the counts file, recovering it from the newest good copy when it is empty, damaged
    // or missing.
    Loaded load();
    // Merges the disk state into `records` (never bringing back disk items dated at or after
    // `mayRemoveSince` or whose millisecond identity is in `mayRemoveExactly`), backs up the
    // current file, writes, and gives the merged records, also when the write failed.
    Records save(const Records &records,
                 const std::optional<QDateTime> &mayRemoveSince = std::nullopt,
                 const QSet<qint64> &mayRemoveExactly = {});
    // What the counts file and the journal that continues it hold, read without writing
    // anything (no recovery); nothing when the counts file is not good.
    std::optional<Records> onDisk() const;
    // Makes `changes` durable, already applied to `records`: appended to the journal, or, when
    // the journal cannot be written, is missing, is past `mustFoldBytes` or (with `foldIfDue`)
    // is due, by a full save of `records`, whose merged records it then gives.
    std::optional<Records> record(const QList<Change> &changes, const Records &records,
                                  bool foldIfDue = true);
    // Whether the journal is due to be folded by a full save.
    bool foldDue() const;
    // Clears everything: writes an empty counts file marked as reset and, once that write is
    // verified, deletes all backups and damaged files. False when the reset file could not be
    // written (then nothing was deleted).
    bool reset();

    // Lower-case hexadecimal SHA-256 of the text's UTF-8 bytes.
    static QString checksum(const QString &text);
    // True when no record holds a message or an observation.
    static bool isEmpty(const Records &records);
    // A date as whole milliseconds since 1970 (dates before -10^11 s raised to it): two dates in
    // the same millisecond are the same message or observation.
    static qint64 ms(const QDateTime &date);
    // The part of a file name from its first "-" on ("" without one): backups sort by it.
    static QString order(const QString &path);

    // The envelope bytes of `records`, continued by the journal named `journal` (none: empty).
    static QByteArray encode(const Records &records, bool reset, const QString &journal = {});
    // Applies journal changes to records; with `skipKnown`, not those already there (a message or
    // a limit of the same millisecond), as a replay onto an older copy must.
    static void apply(Records &records, const QList<Change> &changes, bool skipKnown);
    // The records of a counts file (the envelope, or the older bare records object), or nothing
    // when the bytes are not a good counts file.
    static std::optional<Contents> decode(const QByteArray &bytes);

    static QDateTime systemClock();

private:
    struct JournalText {
        QString name;
        QList<Change> changes; // those after the file it continues
        QList<Change> copies;  // those the file holds too
    };

    bool write(const Records &records, const QString &journal = {});
    bool saveAndFold(Records &result);
    bool startJournal(const QString &name);
    bool appendToJournal(const QList<Change> &changes, bool copies = false);
    std::optional<QString> journalName() const;
    std::optional<JournalText> readJournal(const QString &path) const;
    QString previousJournal() const;
    Loaded loadCounts();
    Loaded replayJournal(Loaded loaded);
    QString newJournalName() const;
    void backUp();
    void setAside();
    QStringList damagedFiles() const;
    QString stamp(const QDateTime &date) const;
    std::optional<QByteArray> readCounts() const;
    std::optional<Contents> newestGoodCopy() const;

    QString m_url;
    Clock m_now;
};
