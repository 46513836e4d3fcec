#include "Quelp/platform/processes/SnapshotProcessTable.h"

std::optional<QByteArray> SnapshotProcessTable::arguments(qint32 pid) const {
    if (holds_ == 0)
        return table_.arguments(pid);
    if (const auto found = arguments_.constFind(pid); found != arguments_.constEnd())
        return *found;
    return *arguments_.insert(pid, table_.arguments(pid));
}

std::optional<ProcessRecord> SnapshotProcessTable::record(qint32 pid) const {
    if (holds_ == 0)
        return table_.record(pid);
    if (const auto found = records_.constFind(pid); found != records_.constEnd())
        return *found;
    if (all_)
        return std::nullopt; // the whole table was read and did not list it
    return *records_.insert(pid, table_.record(pid));
}

QList<ProcessRecord> SnapshotProcessTable::all() const {
    if (holds_ == 0)
        return table_.all();
    if (!all_) {
        all_ = table_.all();
        // What was read one by one stays as it was read, so that one hold sees one answer per
        // process.
        for (const ProcessRecord &process : *all_) {
            if (!records_.contains(process.pid))
                records_.insert(process.pid, process);
        }
    }
    return *all_;
}

void SnapshotProcessTable::forget() {
    arguments_.clear();
    records_.clear();
    all_.reset();
}
