#pragma once

#include "Quelp/instructions/InstructionDialogs.h"
#include "WimbleCore/instructions/Instruction.h"
#include "WimbleCore/instructions/InstructionIndex.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The user's saved instructions: held in memory in store order, published to every view, and
// kept in step with `instructions.json` in the application-support folder after every change.
// The only writer of the list and, while the program runs, of the file. Main thread only.
class InstructionStore : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The process-wide store, as the composition root registered it.
    static InstructionStore &shared();

    // Loads the file at once (the starter set when there is none, or none that reads).
    explicit InstructionStore(std::shared_ptr<InstructionDialogs> dialogs, Clock clock = {},
                              QObject *parent = nullptr);

    // The instructions file: `instructions.json` in AppPaths::support().
    static QString filePath();

    const QList<Instruction> &items() const { return m_items; }

    // The distinct folder names in use, sorted without regard to case.
    QStringList folders() const;

    // The records matching `query`, ordered by folder (records without one last), then title.
    InstructionMatches filtered(const QString &query) const;

    // Stores `record` as new, or as the new state of the record with its id; sets its
    // updatedAt to now.
    void upsert(const Instruction &record);
    // Removes every record with the id of `record`.
    void remove(const Instruction &record);
    // Appends a copy titled with " copy" after the title, with a new id and both dates now.
    void duplicate(const Instruction &record);

    // Saves a copy of every instruction where the user chooses.
    void exportWithPanel();
    // Brings in the instructions of a file the user chooses, leaving out those already here.
    void importWithPanel();

    // Writes the file atomically; logs and returns false when that fails.
    bool save();
    // Why the file cannot be read or was not saved, for the instructions page; empty while all
    // is well.
    QString fileProblem() const;

signals:
    void itemsChanged();

private:
    void load();
    void replaceWithStarters(const QString &keepAsideReason);
    bool keepAside(const QString &reason);
    // A new list; the index is made again at once.
    void setItems(QList<Instruction> items);
    // A new list that differs from the current one as `editIndex` changes the index.
    void setItems(QList<Instruction> items,
                  const std::function<void(InstructionIndex &)> &editIndex);

    std::shared_ptr<InstructionDialogs> m_dialogs;
    Clock m_clock;
    QList<Instruction> m_items;
    mutable std::optional<InstructionIndex>
        m_index; // for filtered: made with every new list, kept in step with one-record changes
    QString m_unreadable; // why the existing file cannot be read: it is never written then
    QString m_saveError;  // the last save's failure, said once
    bool m_saidNotSaved = false;
};
