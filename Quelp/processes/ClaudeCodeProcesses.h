#pragma once

#include "Quelp/platform/processes/ProcessTable.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Finds Claude Code's process from the process that ran its hook script, and counts the
// background shells Claude Code left running, by reading the process table. Read-only and
// stateless; the table can change between calls, and a process that ends in between is simply
// left out.
class ClaudeCodeProcesses {
public:
    struct ClaudeProcess {
        qint32 claude = 0;
        // The processes passed on the way up from the starting one (Claude Code's not included).
        QSet<qint32> chain;
        bool operator==(const ClaudeProcess &) const = default;
    };

    // The walk examines the starting process and at most 7 of its ancestors.
    static constexpr int walkLimit = 8;

    explicit ClaudeCodeProcesses(const ProcessTable &table) : m_table(table) {}
    // Over the program's process table, as the composition root registered it.
    static const ClaudeCodeProcesses &shared();

    // The process's arguments joined with single spaces; none when they cannot be read.
    std::optional<QString> commandLine(qint32 pid) const;
    std::optional<ClaudeProcess> claudeProcess(qint32 from) const;
    // Children of `of`, in table order.
    QList<qint32> childPids(qint32 of) const;
    // Children of Claude Code that are its background shells, leaving out `excluding`.
    QList<qint32> backgroundShells(qint32 claude, const QSet<qint32> &excluding) const;

    std::optional<qint32> parentPid(qint32 pid) const;
    // The process's controlling terminal ("/dev/pts/3"), none when it has none.
    std::optional<QString> terminalDevice(qint32 pid) const;

    // Arguments of a NUL-separated block as one line; invalid UTF-8 becomes U+FFFD.
    static QString joinArguments(const QByteArray &block);

private:
    const ProcessTable &m_table;
};
