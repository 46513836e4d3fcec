#pragma once

#include "Quelp/platform/processes/ProcessTable.h"

#include <QHash>
#include <QStringList>

// Stand-in for tests: a process table a test fills in, counting the reads it answers.
class FakeProcessTable : public ProcessTable {
public:
    // A process whose arguments are readable.
    void add(qint32 pid, qint32 parentPid, const QStringList &args,
             std::optional<QString> terminal = std::nullopt) {
        QByteArray block;
        for (const QString &arg : args) {
            block += arg.toUtf8() + '\0';
        }
        addRaw(pid, parentPid, block, std::move(terminal));
    }
    // A process with a raw argument block, or none when its arguments cannot be read.
    void addRaw(qint32 pid, qint32 parentPid, std::optional<QByteArray> block,
                std::optional<QString> terminal = std::nullopt) {
        if (!m_records.contains(pid)) {
            m_order << pid;
        }
        m_records.insert(pid, ProcessRecord{pid, parentPid, std::move(terminal)});
        if (block) {
            m_arguments.insert(pid, *block);
        } else {
            m_arguments.remove(pid);
        }
    }

    std::optional<QByteArray> arguments(qint32 pid) const override {
        ++reads;
        const auto it = m_arguments.constFind(pid);
        return it == m_arguments.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    std::optional<ProcessRecord> record(qint32 pid) const override {
        ++reads;
        const auto it = m_records.constFind(pid);
        return it == m_records.constEnd() ? std::nullopt : std::optional<ProcessRecord>(*it);
    }
    QList<ProcessRecord> all() const override {
        ++reads;
        QList<ProcessRecord> list;
        for (qint32 pid : m_order) {
            list << m_records.value(pid);
        }
        return list;
    }

    // Who a process belongs to; a process without an owner set reads as unknown.
    void setOwner(qint32 pid, ProcessOwner owner) { m_owners.insert(pid, owner); }
    std::optional<ProcessOwner> owner(qint32 pid) const override {
        const auto it = m_owners.constFind(pid);
        return it == m_owners.constEnd() ? std::nullopt : std::optional<ProcessOwner>(*it);
    }

    mutable int reads = 0;

private:
    QList<qint32> m_order;
    QHash<qint32, ProcessRecord> m_records;
    QHash<qint32, QByteArray> m_arguments;
    QHash<qint32, ProcessOwner> m_owners;
};
