/*
 * Moves two indexes inward past blanks and copies what lies between, so text of only blanks gives
 * an empty string.
 */
#include "WimbleCore/base/TextTrim.h"

namespace TextTrim {

QString spacesAndTabs(QStringView text) {
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

} // namespace TextTrim
