/*
 * Splits a sentence at its double asterisks, so that the parts at odd positions are those that
 * follow an opening mark. toRichText escapes each part before adding bold tags, and plain joins
 * the parts again without the marks.
 */
#include "Quelp/look/BoldText.h"

#include <QStringList>

namespace BoldText {

QString toRichText(const QString &marked) {
    const QStringList parts = marked.split(QStringLiteral("**"));
    // An odd count of marks leaves the last one unpaired: it is kept as text.
    const qsizetype pairedParts = parts.size() % 2 == 1 ? parts.size() : parts.size() - 1;
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString escaped = parts.at(i).toHtmlEscaped();
        // One mark gives 2 parts and pairedParts 1, so part 1 gets its mark back and stays
        // unbolded. Two marks give 3 parts, and part 1 is bold.
        if (i >= pairedParts)
            result += QStringLiteral("**") + escaped;
        else if (i % 2 == 1)
            result += QStringLiteral("<b>") + escaped + QStringLiteral("</b>");
        else
            result += escaped;
    }
    return result;
}

QString plain(const QString &marked) {
    const QStringList parts = marked.split(QStringLiteral("**"));
    if (parts.size() % 2 == 0)
        return marked;
    return parts.join(QString());
}

} // namespace BoldText
