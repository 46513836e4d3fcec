#pragma once

#include "Quelp/platform/processes/ProcessTable.h"

#include <QHash>
#include <QStringList>

// Stand-in for tests: a process table a test fills in, counting the reads it answers.
class MemoryProcessTable : public ProcessTable {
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
        if (!records_.contains(pid)) {
            order_ << pid;
        }
        records_.insert(pid, ProcessRecord{pid, parentPid, std::move(terminal)});
        if (block) {
            arguments_.insert(pid, *block);
        } else {
            arguments_.remove(pid);
        }
    }

    std::optional<QByteArray> arguments(qint32 pid) const override {
        ++reads;
        const auto it = arguments_.constFind(pid);
        return it == arguments_.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    std::optional<ProcessRecord> record(qint32 pid) const override {
        ++reads;
        const auto it = records_.constFind(pid);
        return it == records_.constEnd() ? std::nullopt : std::optional<ProcessRecord>(*it);
    }
    QList<ProcessRecord> all() const override {
        ++reads;
        QList<ProcessRecord> list;
        for (qint32 pid : order_) {
            list << records_.value(pid);
        }
        return list;
    }

    mutable int reads = 0;

private:
    QList<qint32> order_;
    QHash<qint32, ProcessRecord> records_;
    QHash<qint32, QByteArray> arguments_;
};
