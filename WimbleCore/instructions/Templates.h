#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Blanks in curly brackets, such as {name}, that the user fills in each time an instruction is
// pasted. A blank's name is 1 to 40 characters: an ASCII letter, then ASCII letters, digits,
// spaces, underscores, hyphens or apostrophes; "${name}" is never a blank. Names are compared
// without regard to case.
namespace Templates {

// The compiled blank pattern, made once and shared.
const QRegularExpression &regex();

// The distinct blank names of `text` in order of first appearance, as first spelled.
QStringList blanks(const QString &text);

// `text` with every blank whose lower-cased name has a value replaced by it. Values are inserted
// as plain text: a value holding a blank is not filled in turn.
QString fill(const QString &text, const QHash<QString, QString> &values);

} // namespace Templates
