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
};
