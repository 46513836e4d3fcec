#pragma once

#include "Quelp/platform/processes/ProcessTable.h"

#include <QHash>
#include <optional>

// A process table over another that, while a Hold is open, reads each process at most once and
// the whole table at most once: the Stop of a hook asks about the same processes twice (the
// terminal that hosts it, and Claude Code's background shells), and the table is read for both
// from one look. Outside a hold every question goes to the table underneath. Main thread only.
class SnapshotProcessTable : public ProcessTable {
public:
    explicit SnapshotProcessTable(const ProcessTable &table) : m_table(table) {}

    // While one lives, answers come from one reading of the table (nested holds share it).
    class Hold {
    public:
        explicit Hold(SnapshotProcessTable *table) : m_table(table) {
            if (m_table)
                ++m_table->m_holds;
        }
        ~Hold() {
            if (m_table && --m_table->m_holds == 0)
                m_table->forget();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        SnapshotProcessTable *m_table;
    };

    std::optional<QByteArray> arguments(qint32 pid) const override;
    std::optional<ProcessRecord> record(qint32 pid) const override;
    QList<ProcessRecord> all() const override;
    std::optional<ProcessOwner> owner(qint32 pid) const override { return m_table.owner(pid); }

private:
    void forget();

    const ProcessTable &m_table;
    int m_holds = 0;
    mutable QHash<qint32, std::optional<QByteArray>> m_arguments;
    mutable QHash<qint32, std::optional<ProcessRecord>> m_records;
    mutable std::optional<QList<ProcessRecord>> m_all;
};
