/*
 * Reads process facts from the text files under /proc and parses them into records and owners.
 * Each lookup builds a path from the process id, reads the whole file and hands the text to a
 * static parser that touches no files. A file that cannot be read or parsed gives an empty
 * optional rather than an error. Nothing is cached, so two lookups may see different moments of
 * the same process.
 */
#include "Quelp/platform/processes/ProcProcessTable.h"

#include <QDir>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// /proc files report a size of 0, so read until the end.
std::optional<QByteArray> readProcFile(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // An empty file gives an empty array, which callers can tell apart from the nullopt of a
    // failed read.
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before it delivers data; that is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            // Drops what was read so far, so a caller never parses half a file.
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<qsizetype>(n));
    }
    ::close(fd);
    return content;
}

QByteArray procPath(qint32 pid, const char *file) {
    return "/proc/" + QByteArray::number(pid) + '/' + file;
}

} // namespace

std::optional<QByteArray> ProcProcessTable::arguments(qint32 pid) const {
    if (pid <= 0) {
        return std::nullopt;
    }
    return readProcFile(procPath(pid, "cmdline"));
}

std::optional<ProcessRecord> ProcProcessTable::record(qint32 pid) const {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<QByteArray> stat = readProcFile(procPath(pid, "stat"));
    return stat ? parseStat(*stat) : std::nullopt;
}

QList<ProcessRecord> ProcProcessTable::all() const {
    QList<ProcessRecord> records;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint32 pid = entry.toInt(&numeric);
        // Skips entries such as "self" or "sys"; only names that are wholly a number in qint32
        // range are processes.
        if (!numeric) {
            continue;
        }
        // A process may end between the listing and the read; it is simply left out.
        if (const std::optional<ProcessRecord> r = record(pid)) {
            records << *r;
        }
    }
    return records;
}

std::optional<ProcessOwner> ProcProcessTable::owner(qint32 pid) const {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<QByteArray> status = readProcFile(procPath(pid, "status"));
    if (!status) {
        return std::nullopt;
    }
    // A missing sessionid file passes through as nullopt and only leaves the login session unset;
    // the user id is still returned.
    return parseOwner(*status, readProcFile(procPath(pid, "sessionid")));
}

std::optional<ProcessOwner>
ProcProcessTable::parseOwner(const QByteArray &status, const std::optional<QByteArray> &sessionId) {
    // "Uid:\treal\teffective\tsaved\tfilesystem": the user who started it is the real one.
    std::optional<quint32> uid;
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Uid:")) {
            continue;
        }
        // simplified() turns the tabs into single spaces, so "Uid:\t1000\t1001\t1001\t1001"
        // becomes "1000 1001 1001 1001" and the first entry, 1000, is the real id.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const quint32 real = ids.value(0).toUInt(&ok);
        if (ok) {
            uid = real;
        }
        // Only the first Uid line counts; if its number does not parse, the result is none.
        break;
    }
    if (!uid) {
        return std::nullopt;
    }
    ProcessOwner owner;
    owner.uid = *uid;
    if (sessionId) {
        bool ok = false;
        const quint32 session = sessionId->trimmed().toUInt(&ok);
        // (u32)-1 is the kernel's "no login session".
        if (ok && session != 0xffffffffu) {
            owner.loginSession = session;
        }
    }
    return owner;
}

std::optional<ProcessRecord> ProcProcessTable::parseStat(const QByteArray &stat) {
    // "pid (comm) state ppid pgrp session tty_nr ...": the command name may itself hold
    // spaces and parentheses, so split at the last ")".
    const qsizetype close = stat.lastIndexOf(')');
    // The first " (" ends the pid. In "42 (a) b) S 1 42 42 34819" the name is "a) b", the pid 42,
    // and the fields after the last ")" start at "S", with parent 1 and terminal number 34819.
    const qsizetype open = stat.indexOf(" (");
    if (close < 0 || open < 0 || open > close) {
        return std::nullopt;
    }
    bool ok = false;
    const qint32 pid = stat.left(open).trimmed().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // fields: 0 state, 1 ppid, 2 pgrp, 3 session, 4 tty_nr
    if (fields.size() < 5) {
        return std::nullopt;
    }
    bool ppidOk = false;
    bool ttyOk = false;
    const qint32 ppid = fields[1].toInt(&ppidOk);
    const qint64 ttyNr = fields[4].toLongLong(&ttyOk);
    if (!ppidOk || !ttyOk) {
        return std::nullopt;
    }
    return ProcessRecord{pid, ppid, terminalPath(ttyNr)};
}

std::optional<QString> ProcProcessTable::terminalPath(qint64 ttyNr) {
    if (ttyNr <= 0) {
        return std::nullopt;
    }
    // The minor number is split around the major: its low 8 bits are bits 0 to 7, the rest starts
    // at bit 20. 34819 is 0x8803, so major 136 and minor 3.
    const qint64 major = (ttyNr >> 8) & 0xfff;
    const qint64 minor = (ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00);
    // Unix98 pseudo-terminal slaves use majors 136 to 143, 256 devices each.
    if (major >= 136 && major <= 143) {
        // Each major continues the numbering of the one before: 136 with minor 3 is /dev/pts/3,
        // 137 with minor 4 is /dev/pts/260.
        return QStringLiteral("/dev/pts/") + QString::number((major - 136) * 256 + minor);
    }
    // Major 4 is shared: minors below 64 are virtual consoles, and those from 64 on are serial
    // ports counted from 0, so minor 64 is /dev/ttyS0.
    if (major == 4 && minor < 64) {
        return QStringLiteral("/dev/tty") + QString::number(minor);
    }
    if (major == 4) {
        return QStringLiteral("/dev/ttyS") + QString::number(minor - 64);
    }
    return std::nullopt;
}
