#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QStringList>

// The views' orderings of a list of saved instructions.
namespace InstructionFilter {

// The records matching `query` (Instruction::matches), sorted stably by folder name (records
// without one under U+FFFF, so after every folder but those beginning beyond the Basic
// Multilingual Plane), then by lower-cased title; both compared by Unicode scalar values after
// canonical composition, case-sensitively.
QList<Instruction> filtered(const QList<Instruction> &items, const QString &query);

// The distinct folder names in use (exact comparison), sorted by the locale's case-insensitive
// order.
QStringList folders(const QList<Instruction> &items);

} // namespace InstructionFilter
