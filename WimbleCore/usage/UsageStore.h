#pragma once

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
    };

    static constexpr int keepRecent = 5;
    static constexpr int keepDaily = 4;
    static constexpr int keepDamaged = 2;

    explicit UsageStore(QString url, Clock now = systemClock);

    const QString &url() const { return m_url; }
    // The "Usage backups" folder beside the counts file.
    QString backups() const;
    // Recent and daily copies, newest first.
    QStringList backupFiles() const;

    // Reads the counts file, recovering it from the newest good copy when it is empty, damaged
    // or missing.
    Loaded load();
    // Merges the disk state into `records` (never bringing back disk items dated at or after
    // `mayRemoveSince` or whose millisecond identity is in `mayRemoveExactly`), backs up the
    // current file, writes, and gives the merged records, also when the write failed.
    Records save(const Records &records,
                 const std::optional<QDateTime> &mayRemoveSince = std::nullopt,
                 const QSet<qint64> &mayRemoveExactly = {});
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

    // The envelope bytes of `records`.
    static QByteArray encode(const Records &records, bool reset);
    // The records of a counts file (the envelope, or the older bare records object), or nothing
    // when the bytes are not a good counts file.
    static std::optional<Contents> decode(const QByteArray &bytes);

    static QDateTime systemClock();

private:
    bool write(const Records &records);
    void backUp();
    void setAside();
    QStringList damagedFiles() const;
    QString stamp(const QDateTime &date) const;
    std::optional<QByteArray> readCounts() const;
    std::optional<Contents> newestGoodCopy() const;

    QString m_url;
    Clock m_now;
};
