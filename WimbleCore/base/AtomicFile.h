#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Every file of the user's that the program writes goes through here, so that a write that fails
// half way (a full disk, a read-only folder, a kill) never leaves less than was there before.
//
// write(): the bytes go into a temporary file in the target's own folder, which is flushed and
// synced, and only when every step succeeded is it renamed over the target. On any failure the
// old file stays as it was, the temporary file is removed and the error comes back. A symbolic
// link is written through: the file it points to is replaced, the link stays.
//
// read(): tells a missing file from one that exists but cannot be read (no permission, a folder
// in its place), so that a caller never takes an unreadable file for an empty or damaged one.
namespace AtomicFile {

struct WriteResult {
    bool ok = false;
    int error = 0;   // errno of the step that failed
    QString written; // the file actually replaced (the link's target for a link)
    explicit operator bool() const { return ok; }
};

struct WriteOptions {
    mode_t mode = 0600;       // the new file's mode, whatever the umask
    bool refuseEmpty = false; // for backups: an empty write fails and keeps the old file
};

WriteResult write(const QString &path, const QByteArray &bytes, const WriteOptions &options = {});

enum class ReadStatus { Ok, Missing, Unreadable };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    int error = 0; // errno when Unreadable
    bool ok() const { return status == ReadStatus::Ok; }
    bool unreadable() const { return status == ReadStatus::Unreadable; }
};

ReadResult read(const QString &path);

// Copies a file atomically (the same rules as write()); an empty or unreadable source is never
// copied, so a backup is never written empty.
WriteResult copy(const QString &from, const QString &to, mode_t mode = 0600);

// The file a path finally names once every symbolic link is followed (the path itself when it
// is not a link). A dangling link names its missing target.
QString resolveLinks(const QString &path);

// Takes from a file's or folder's mode every right `mode` does not give (0644 -> 0600 for
// 0600), never adding one; false only when chmod failed.
bool tightenMode(const QString &path, mode_t mode);

// A few words for the log and the windows: "the disk is full", "Quelp isn't allowed to write
// there", ... (lower case, no full stop, to follow a colon).
QString describeError(int error);

} // namespace AtomicFile
