#include "WimbleCore/base/TextCut.h"

#include <QTextBoundaryFinder>

namespace TextCut {

QString withEllipsis(const QString &text, qsizetype maxLength) {
    if (text.size() <= maxLength)
        return text;
    const QChar ellipsis(0x2026);
    if (maxLength < 1)
        return {};
    // Only the start is looked at, however long the text is: the boundary before a character
    // depends on the ones before it and on the next one, which the margin keeps whole.
    const QString start = text.left(maxLength + 16);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, start);
    finder.setPosition(maxLength - 1);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    qsizetype end = qMax<qsizetype>(finder.position(), 0);
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end) + ellipsis;
}

} // namespace TextCut
