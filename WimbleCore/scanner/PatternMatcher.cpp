/*
 * Prepares patterns and texts for QRegularExpression and walks the matches. A text goes through
 * withoutLoneSurrogates() first, since matchFrom() turns off the engine's own check of it;
 * forEachMatch() then calls matchFrom() repeatedly, moving its offset past each match.
 */
#include "WimbleCore/scanner/PatternMatcher.h"

namespace PatternMatcher {

QRegularExpression compile(const QString &pattern, bool caseInsensitive) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    // Pairs of backslashes are skipped as escaped backslashes, so \d counts, but \\d, a literal
    // backslash and a letter, does not.
    static const QRegularExpression classEscapes(QStringLiteral(R"((?<!\\)(?:\\\\)*\\[wbsdWBSD])"));
    if (classEscapes.match(pattern).hasMatch())
        options |= QRegularExpression::UseUnicodePropertiesOption;
    QRegularExpression regex(pattern, options);
    regex.optimize(); // compiles now, with the JIT (on unless QT_ENABLE_REGEXP_JIT=0)
    return regex;
}

QString withoutLoneSurrogates(const QString &text) {
    const qsizetype size = text.size();
    const QChar *units = text.constData();
    auto isLone = [&](qsizetype i) {
        if (units[i].isHighSurrogate())
            return i + 1 >= size || !units[i + 1].isLowSurrogate();
        if (units[i].isLowSurrogate())
            return i == 0 || !units[i - 1].isHighSurrogate();
        return false;
    };
    qsizetype first = 0;
    while (first < size && !isLone(first))
        ++first;
    if (first == size)
        return text; // the common case: no copy
    QString clean = text;
    QChar *out = clean.data();
    for (qsizetype i = first; i < size; ++i) {
        // isLone() still reads the original units, as data() gave the copy its own buffer; earlier
        // replacements cannot change how a neighbour is judged.
        if (isLone(i))
            out[i] = QChar::ReplacementCharacter;
    }
    return clean;
}

QRegularExpressionMatch matchFrom(const QRegularExpression &regex, const QString &text,
                                  qsizetype from) {
    // Skipping the check avoids validating the text again on every call of a match loop.
    return regex.match(text, from, QRegularExpression::NormalMatch,
                       QRegularExpression::DontCheckSubjectStringMatchOption);
}

bool forEachMatch(const QRegularExpression &regex, const QString &text,
                  const std::function<void(const QRegularExpressionMatch &)> &onMatch,
                  qsizetype from) {
    qsizetype offset = from;
    // The end position itself is tried too, since an empty match can lie there.
    while (offset <= text.size()) {
        const QRegularExpressionMatch match = matchFrom(regex, text, offset);
        if (!match.isValid())
            return false;
        if (!match.hasMatch())
            return true;
        onMatch(match);
        const qsizetype end = match.capturedEnd(0);
        // From offset 5, a match ending at 12 continues at 12, and an empty one at 5 continues at
        // 6; without that step the loop would never end.
        offset = end > offset ? end : offset + 1; // an empty match moves on by one unit
    }
    return true;
}

} // namespace PatternMatcher
