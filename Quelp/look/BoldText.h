#pragma once

#include <QString>

// The program's fixed sentences mark bold parts with pairs of double asterisks. `toRichText`
// gives the rich text for a label: each marked part in <b>, everything else escaped, so that
// no other markup can get in. An unpaired "**" stays as it is. Texts from outside (names,
// titles) never come here: they are shown as plain text.
namespace BoldText {
QString toRichText(const QString &marked);
// The same text without the marks (for accessible names).
QString plain(const QString &marked);
} // namespace BoldText
