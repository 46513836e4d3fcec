#pragma once

#include <QRegularExpression>
#include <QString>
#include <functional>

// Compiling and running the scanner's patterns over a whole text.
namespace PatternMatcher {

// Compiles `pattern` for the scanner: Unicode properties wherever \w, \b, \s or \d appear (so
// that they mean what they mean for any script), case-insensitive on request, and JIT-compiled
// at once.
QRegularExpression compile(const QString &pattern, bool caseInsensitive);

// The text with every unpaired UTF-16 surrogate replaced by U+FFFD, one unit for one, so that
// the matching engine accepts it and every position keeps its place.
QString withoutLoneSurrogates(const QString &text);

// The first match at or after `from` (see forEachMatch for `text`); not valid when the engine
// stopped with an error.
QRegularExpressionMatch matchFrom(const QRegularExpression &regex, const QString &text,
                                  qsizetype from);

// Calls `onMatch` for each non-overlapping match from `from` onwards, left to right. `text` must
// hold no unpaired surrogate (see withoutLoneSurrogates). Returns false when the engine stopped
// with an error (a resource limit, for example), so that "no more matches" is never confused
// with "could not look".
bool forEachMatch(const QRegularExpression &regex, const QString &text,
                  const std::function<void(const QRegularExpressionMatch &)> &onMatch,
                  qsizetype from = 0);

} // namespace PatternMatcher
