#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QString>
#include <QVariant>

// What the editor decides, without widgets: when Save is possible, the name a nameless
// instruction gets, the hint under the text, and the draft as the draft store keeps it.
namespace EditorRules {

// The heading and window title.
QString heading(bool isNew);
// Save needs a text with something visible in it.
bool canSave(const QString &text);
// The draft as saved: a name of spaces and tabs only becomes the first 40 characters of the
// text (as the user sees characters), trimmed; everything else is kept exactly as typed.
Instruction forSaving(Instruction draft);
// "You'll be asked to fill in: a, b" when the text has blanks, else the tip.
QString hint(const QString &text);
// The first `count` characters as the user sees them (a letter with its accents, an emoji).
QString firstCharacters(const QString &text, int count);

QVariant toVariant(const Instruction &draft, bool isNew);
// Absent when the value is not a draft.
std::optional<std::pair<Instruction, bool>> fromVariant(const QVariant &value);

} // namespace EditorRules
