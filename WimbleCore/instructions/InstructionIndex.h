#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QString>

// The search of InstructionFilter::filtered made quick enough for every keystroke: the
// records are put in display order and lower-cased once, when the list changes, so a query only
// looks for its words. Gives exactly what InstructionFilter::filtered gives for the same list.
class InstructionIndex {
public:
    InstructionIndex() = default;
    explicit InstructionIndex(const QList<Instruction> &items);

    // The records matching `query` (Instruction::matches), in display order.
    QList<Instruction> filtered(const QString &query) const;

private:
    struct Entry {
        QString haystack; // title, folder and text, lower-cased, as Instruction::matches reads them
        Instruction record;
    };
    QList<Entry> m_entries; // in display order
};
