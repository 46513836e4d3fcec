#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QStringList>

// The views' orderings of a list of saved instructions.
namespace InstructionFilter {

// What `filtered` orders a record by: its folder (or U+FFFF when it has none), then its
// lower-cased title, as Unicode scalar values after canonical composition.
struct SortKey {
    QList<uint> folder;
    QList<uint> title;
};
SortKey sortKey(const Instruction &record);

// The records matching `query` (Instruction::matches), sorted stably by folder name (records
// without one under U+FFFF, so after every folder but those beginning beyond the Basic
// Multilingual Plane), then by lower-cased title; both compared by Unicode scalar values after
// canonical composition, case-sensitively.
QList<Instruction> filtered(const QList<Instruction> &items, const QString &query);

// The distinct folder names in use (exact comparison), sorted by the locale's case-insensitive
// order.
QStringList folders(const QList<Instruction> &items);

} // namespace InstructionFilter
