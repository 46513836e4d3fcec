#include "Quelp/platform/processes/SnapshotProcessTable.h"

std::optional<QByteArray> SnapshotProcessTable::arguments(qint32 pid) const {
    if (m_holds == 0)
        return m_table.arguments(pid);
    if (const auto found = m_arguments.constFind(pid); found != m_arguments.constEnd())
        return *found;
    return *m_arguments.insert(pid, m_table.arguments(pid));
}

std::optional<ProcessRecord> SnapshotProcessTable::record(qint32 pid) const {
    if (m_holds == 0)
        return m_table.record(pid);
    if (const auto found = m_records.constFind(pid); found != m_records.constEnd())
        return *found;
    if (m_all)
        return std::nullopt; // the whole table was read and did not list it
    return *m_records.insert(pid, m_table.record(pid));
}

QList<ProcessRecord> SnapshotProcessTable::all() const {
    if (m_holds == 0)
        return m_table.all();
    if (!m_all) {
        m_all = m_table.all();
        // What was read one by one stays as it was read, so that one hold sees one answer per
        // process.
        for (const ProcessRecord &process : *m_all) {
            if (!m_records.contains(process.pid))
                m_records.insert(process.pid, process);
        }
    }
    return *m_all;
}

void SnapshotProcessTable::forget() {
    m_arguments.clear();
    m_records.clear();
    m_all.reset();
}
