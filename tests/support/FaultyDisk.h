#pragma once

// Rigs for the cases that put the user's files under faults: a small disk that fills up, and
// file access as an ordinary user (root reads a mode-000 file, so such a case must not be root).
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A tmpfs of a few kilobytes mounted at `folder`, in a mount namespace private to the calling
// thread (and the processes it starts), so nothing outside the case ever sees it. The mount is
// taken away when the rig goes, and the namespace ends with the process in any case.
class SmallDisk {
public:
    SmallDisk(const QString &folder, int kilobytes) : m_folder(folder) {
        QDir().mkpath(folder);
        if (::unshare(CLONE_NEWNS) != 0)
            return;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        const QByteArray size = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("quelp-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                            size.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // Fills what is left of the disk with one file, so the next write of any size fails.
    void fill() const {
        const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        // A few bytes may still fit in a partly filled page.
        while (::write(fd, "x", 1) > 0) {
        }
        ::close(fd);
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// While alive, this thread's file access is checked as the user `nobody`: root's power to read
// and write any file is dropped with the file-system identity, as for an ordinary user.
class AsNobody {
public:
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;
    AsNobody() {
        ::setfsgid(kGid);
        ::setfsuid(kUid);
    }
    ~AsNobody() {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;
};

// The folder and all in it become the user `nobody`'s, and its parent open to pass through, so
// that only a file's own mode stops AsNobody; root would read a mode-000 file.
inline void handToNobody(const QString &folder) {
    ::chmod(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), 0711);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    ::chown(QFile::encodeName(folder).constData(), AsNobody::kUid, AsNobody::kGid);
    while (it.hasNext())
        ::lchown(QFile::encodeName(it.next()).constData(), AsNobody::kUid, AsNobody::kGid);
}
