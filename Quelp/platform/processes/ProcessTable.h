#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One process as the kernel's table lists it.
struct ProcessRecord {
    qint32 pid = 0;
    qint32 parentPid = 0;
    // The controlling terminal's device path ("/dev/pts/3"), absent when it has none.
    std::optional<QString> terminal;

    bool operator==(const ProcessRecord &) const = default;
};

// Whose a process is: the user it runs as and the login session it was started in.
struct ProcessOwner {
    quint32 uid = 0;
    // The kernel's login session; absent when the process was started outside one (a user
    // service manager's child, a container without login records).
    std::optional<quint32> loginSession;

    bool operator==(const ProcessOwner &) const = default;
};

// Read-only view of the kernel's process table. A process that does not exist (or has just
// ended) gives no record and no arguments; nothing here signals or changes a process.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // The raw argument block: each argument ended by a NUL byte.
    virtual std::optional<QByteArray> arguments(qint32 pid) const = 0;
    virtual std::optional<ProcessRecord> record(qint32 pid) const = 0;
    // Every process, in the table's order.
    virtual QList<ProcessRecord> all() const = 0;
    // Who a process belongs to; none when that cannot be read (the process is gone, or a table
    // that does not know).
    virtual std::optional<ProcessOwner> owner(qint32 pid) const {
        (void)pid;
        return std::nullopt;
    }
};
