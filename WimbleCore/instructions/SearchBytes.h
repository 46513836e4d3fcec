#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Text as the search reads it: UTF-8 bytes, half as many to read as UTF-16 for most texts, and
// a scan that looks at sixteen places at once.
namespace SearchBytes {

// The text as UTF-8, a surrogate without its partner written as the three bytes its value takes.
// Like UTF-16, each character's bytes can be told from the middle of another's, so a word lies
// among these bytes exactly where it lies among the code units; only a word that begins with a
// low surrogate or ends with a high one could also be half of a pair there (halvesAPair).
QByteArray of(QStringView text);

// of(text.toLower()), made quicker: runs of ASCII are lower-cased here, and only the rest by
// QString::toLower (which lower-cases each character on its own, whatever stands beside it).
QByteArray ofLowered(QStringView text);

// Whether `word`'s bytes could not stand for it: it begins or ends with half of a pair.
bool halvesAPair(QStringView word);

// Whether `needle` (not empty) occurs in `haystack`.
bool contains(QByteArrayView haystack, QByteArrayView needle);

} // namespace SearchBytes
