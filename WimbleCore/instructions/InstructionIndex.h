#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QString>
#include <QUuid>

// The search of InstructionFilter::filtered made quick enough for every keystroke: the
// records are put in display order and lower-cased once, so a query only looks for its words.
// A change of one record costs that record: it is lower-cased again and moved to its place, and
// nothing else is touched. Gives exactly what InstructionFilter::filtered gives for the same
// list.
class InstructionIndex {
public:
    InstructionIndex() = default;
    // `items` in store order.
    explicit InstructionIndex(const QList<Instruction> &items);

    // The records matching `query` (Instruction::matches), in display order.
    QList<Instruction> filtered(const QString &query) const;

    // The list changed by one record: `record` replaces the one with its id where it stood in
    // store order, or, when there is none, comes after every other.
    void upsert(const Instruction &record);
    // The list lost every record with `id`.
    void remove(const QUuid &id);

    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QList<uint> folderKey;
        QList<uint> titleKey;
        quint64 storeOrder; // rises with the place in store order
        QString haystack; // title, folder and text, lower-cased, as Instruction::matches reads them
        Instruction record;
    };
    static Entry entryFor(const Instruction &record, quint64 storeOrder);
    static bool before(const Entry &a, const Entry &b);
    void insertSorted(Entry entry);

    QList<Entry> m_entries; // in display order
    quint64 m_nextOrder = 0;
};
