/*
 * Recognises processes by their command lines and moves between them by parent pid. claudeProcess
 * climbs from a starting process to Claude Code, and backgroundShells looks one level down from
 * there; the chain from the climb has the type that `excluding` takes. Each step queries the table
 * afresh, so any lookup may find its process gone.
 */
#include "Quelp/processes/ClaudeCodeProcesses.h"

#include "WimbleCore/alerts/ClaudeCodeActivity.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QStringList>

const ClaudeCodeProcesses &ClaudeCodeProcesses::shared() {
    return SharedInstance<ClaudeCodeProcesses>::get();
}

QString ClaudeCodeProcesses::joinArguments(const QByteArray &block) {
    // Linux pads an argument area that a process rewrote (its title) with NUL bytes, and
    // keeps the last argument even when it is not NUL-ended: only trailing NULs are dropped.
    qsizetype end = block.size();
    while (end > 0 && block.at(end - 1) == '\0') {
        --end;
    }
    // A block of nothing but NULs gives an empty line, while commandLine returns none for a block
    // that cannot be read.
    if (end == 0) {
        return QString();
    }
    QStringList args;
    // Empty arguments in the middle survive: "a", NUL, NUL, "b" becomes "a", two spaces, "b".
    for (const QByteArray &arg : block.left(end).split('\0')) {
        args << QString::fromUtf8(arg);
    }
    return args.join(u' ');
}

std::optional<QString> ClaudeCodeProcesses::commandLine(qint32 pid) const {
    const std::optional<QByteArray> block = m_table.arguments(pid);
    if (!block) {
        return std::nullopt;
    }
    return joinArguments(*block);
}

std::optional<ClaudeCodeProcesses::ClaudeProcess>
ClaudeCodeProcesses::claudeProcess(qint32 from) const {
    if (from <= 1) {
        return std::nullopt;
    }
    QSet<qint32> chain;
    qint32 pid = from;
    // With 300 started by 200 and 200 by Claude Code at 100, a walk from 300 returns 100 and the
    // chain {300, 200}. The limit also ends the walk if changing parent records ever form a loop.
    for (int examined = 0; examined < walkLimit; ++examined) {
        const std::optional<QString> command = commandLine(pid);
        // An unreadable command line does not stop the walk; the parent is still tried.
        if (command && ClaudeCodeActivity::isClaudeCode(*command)) {
            return ClaudeProcess{pid, chain};
        }
        chain.insert(pid);
        const std::optional<ProcessRecord> record = m_table.record(pid);
        if (!record || record->parentPid <= 1) {
            return std::nullopt;
        }
        pid = record->parentPid;
    }
    return std::nullopt;
}

QList<qint32> ClaudeCodeProcesses::childPids(qint32 of) const {
    QList<qint32> children;
    // Goes through the whole table and finds direct children only, not grandchildren.
    for (const ProcessRecord &record : m_table.all()) {
        if (record.parentPid == of) {
            children << record.pid;
        }
    }
    return children;
}

QList<qint32> ClaudeCodeProcesses::backgroundShells(qint32 claude,
                                                    const QSet<qint32> &excluding) const {
    QList<qint32> shells;
    for (qint32 child : childPids(claude)) {
        if (excluding.contains(child)) {
            continue;
        }
        const std::optional<QString> command = commandLine(child);
        // A child that has ended since the listing has no command line and is not counted.
        if (command && ClaudeCodeActivity::isBackgroundShell(*command)) {
            shells << child;
        }
    }
    return shells;
}

std::optional<qint32> ClaudeCodeProcesses::parentPid(qint32 pid) const {
    const std::optional<ProcessRecord> record = m_table.record(pid);
    return record ? std::optional<qint32>(record->parentPid) : std::nullopt;
}

std::optional<QString> ClaudeCodeProcesses::terminalDevice(qint32 pid) const {
    const std::optional<ProcessRecord> record = m_table.record(pid);
    // None stands both for a process without a terminal and for one that is gone.
    return record ? record->terminal : std::nullopt;
}
