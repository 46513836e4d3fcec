/*
 * Replaces files whole or not at all, and reads them with the reason for a failure kept. write()
 * resolves links first, fills a temporary file beside the real target, syncs it and renames it
 * into place; the order matters, since the rename is what makes the new content visible. copy()
 * joins read() and write(), so both sets of rules hold for backups. Errors travel as errno values,
 * which describeError() turns into words.
 */
#include "WimbleCore/base/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Enough for any sane chain of links; a loop ends here instead of spinning.
constexpr int kMaxLinkHops = 40;

QByteArray local(const QString &path) {
    return QFile::encodeName(path);
}

// An error of 0 becomes EIO, so a failed result never carries the code for no error.
WriteResult failed(int error, const QString &written) {
    WriteResult result;
    result.error = error != 0 ? error : EIO;
    result.written = written;
    return result;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped. On false,
// errno holds the cause for the caller.
bool writeAll(int fd, const QByteArray &bytes) {
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of zero bytes sets no errno and could repeat forever, so it is turned into a
        // full-disk error.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// After the rename the folder's entry must reach the disk too, or a crash can bring back the old
// name. Failure here does not undo a write that has already replaced the file.
void syncFolder(const QString &folder) {
    const int fd = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString resolveLinks(const QString &path) {
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        // A path that does not exist ends the search too, which lets write() create a new file
        // there.
        if (::lstat(local(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(local(current).constData(), target.data(),
                                     static_cast<size_t>(target.size()));
        if (n < 0)
            return current;
        // readlink() adds no terminating zero and returns the length, so the buffer is cut to it.
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        // A relative target counts from the link's own folder: /home/a/x pointing to ../b/y
        // becomes /home/b/y.
        current = QDir::cleanPath(QDir::isAbsolutePath(next) ? next
                                                             : QFileInfo(current).absolutePath() +
                                                                   QLatin1Char('/') + next);
    }
    return current;
}

WriteResult write(const QString &path, const QByteArray &bytes, const WriteOptions &options) {
    const QString target = resolveLinks(path);
    // Checked before anything is created, so a refused write leaves the folder untouched.
    if (options.refuseEmpty && bytes.isEmpty())
        return failed(ENODATA, target);

    const QFileInfo info(target);
    if (info.isDir())
        return failed(EISDIR, target);
    const QString folder = info.absolutePath();
    // The same folder means the same file system, which rename() needs to replace the target in
    // one step. For "notes.txt" the pattern is ".notes.txt.XXXXXX"; mkostemp() overwrites the X's
    // in this buffer, which then holds the name for the rename or removal.
    QByteArray temporary =
        local(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(errno, target);

    // The chain stops at the first failure, so errno belongs to that step. The sync has to precede
    // the rename, or a crash could leave the target's name on data that never reached the disk.
    bool ok = ::fchmod(fd, options.mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved now because close() may change errno.
    int error = ok ? 0 : errno;
    // close() reports errors of delayed writes on some file systems: it counts as a failed write.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Until this succeeds the old file is still in place under its name.
    if (ok && ::rename(temporary.constData(), local(target).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return failed(error, target);
    }
    syncFolder(folder);
    WriteResult result;
    result.ok = true;
    result.written = target;
    return result;
}

ReadResult read(const QString &path) {
    ReadResult result;
    const int fd = ::open(local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        // Only ENOENT counts as missing, which includes a dangling link; a refused permission, for
        // example, is Unreadable.
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? EISDIR : (errno != 0 ? errno : EINVAL);
        result.status = ReadStatus::Unreadable;
        ::close(fd);
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = errno;
            result.status = ReadStatus::Unreadable;
            // Bytes read before the error are dropped, so a caller cannot take half a file for the
            // whole.
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, n);
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

// The source is held in memory in full before the target is touched. An empty source reads well
// but is then refused with ENODATA, which keeps the previous backup.
WriteResult copy(const QString &from, const QString &to, mode_t mode) {
    const ReadResult source = read(from);
    if (!source.ok())
        return failed(source.error != 0 ? source.error : ENOENT, resolveLinks(to));
    return write(to, source.bytes, {.mode = mode, .refuseEmpty = true});
}

bool tightenMode(const QString &path, mode_t mode) {
    struct stat st {};
    // Follows links, as chmod() below does. A path that cannot be examined has nothing to tighten
    // and counts as success.
    if (::stat(local(path).constData(), &st) != 0)
        return true;
    // Only ever takes rights away: a file the user made unreadable stays so.
    const mode_t tightened = st.st_mode & 07777 & mode;
    // With `mode` 0600, a file at 0644 goes on to chmod, while one at 0400 stays 0400 and needs no
    // call.
    if ((st.st_mode & 07777) == tightened)
        return true;
    return ::chmod(local(path).constData(), tightened) == 0;
}

QString describeError(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your disk quota is used up");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission was denied");
    case EISDIR:
        return QStringLiteral("a folder is in its place");
    case ENOENT:
        return QStringLiteral("its folder is missing");
    case ENODATA:
        return QStringLiteral("there was nothing to write");
    case EIO:
        return QStringLiteral("the disk reported an error");
    default: {
        // Other errors use the system's own text, with its first letter lowered to fit after a
        // colon.
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

} // namespace AtomicFile
