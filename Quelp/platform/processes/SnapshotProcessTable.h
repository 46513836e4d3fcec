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
    explicit SnapshotProcessTable(const ProcessTable &table) : table_(table) {}

    // While one lives, answers come from one reading of the table (nested holds share it).
    class Hold {
    public:
        explicit Hold(SnapshotProcessTable *table) : table_(table) {
            if (table_)
                ++table_->holds_;
        }
        ~Hold() {
            if (table_ && --table_->holds_ == 0)
                table_->forget();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        SnapshotProcessTable *table_;
    };

    std::optional<QByteArray> arguments(qint32 pid) const override;
    std::optional<ProcessRecord> record(qint32 pid) const override;
    QList<ProcessRecord> all() const override;

private:
    void forget();

    const ProcessTable &table_;
    int holds_ = 0;
    mutable QHash<qint32, std::optional<QByteArray>> arguments_;
    mutable QHash<qint32, std::optional<ProcessRecord>> records_;
    mutable std::optional<QList<ProcessRecord>> all_;
};
