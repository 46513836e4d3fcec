#pragma once

#include <QList>
#include <QString>

// The string literals of a C++ source file, as the program will hold them: comments skipped,
// escapes such as \n and \u201C decoded, raw strings read whole, and literals that stand next to
// each other (only blanks between them) joined into one text, as the compiler joins them.
namespace SourceLiterals {

struct Literal {
    int line = 0; // where the first part begins, from 1
    QString text;
};

QList<Literal> scan(const QString &source);

} // namespace SourceLiterals
