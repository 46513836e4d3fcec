#pragma once

#include <QString>

namespace TextCut {

// The text when it has at most `maxLength` UTF-16 code units; otherwise its start cut between
// two user-perceived characters (never inside a surrogate pair or a letter with its combining
// marks), with the white space before the cut dropped and an ellipsis ("…") added, all within
// `maxLength` units. A single character longer than that leaves only the ellipsis.
QString withEllipsis(const QString &text, qsizetype maxLength);

} // namespace TextCut
