/*
 * Finds blanks with one shared pattern, then either lists their names or puts values in their
 * place. Both uses trim and lower-case a name in the same way, so a name that was listed works as
 * a key for filling.
 */
#include "WimbleCore/instructions/Templates.h"

#include "WimbleCore/base/TextTrim.h"

#include <QList>
#include <QSet>

namespace Templates {

const QRegularExpression &regex() {
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(
            QStringLiteral("(?<!\\$)\\{([A-Za-z][A-Za-z0-9 _\\-']{0,39})\\}"));
        // A pattern that does not compile is a mistake in the source, so the program stops at
        // first use.
        if (!compiled.isValid())
            qFatal("WimbleCore/Templates: the blank pattern does not compile: %s",
                   qPrintable(compiled.errorString()));
        compiled.optimize();
        return compiled;
    }();
    return pattern;
}

QStringList blanks(const QString &text) {
    QStringList names;
    QSet<QString> seen;
    QRegularExpressionMatchIterator it = regex().globalMatch(text);
    while (it.hasNext()) {
        // The pattern lets a name end in spaces but not begin with one, so "{name }" is a blank
        // and needs the trim. "{Name} {name }" gives just "Name".
        const QString name = TextTrim::spacesAndTabs(it.next().capturedView(1));
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        names.append(name);
    }
    return names;
}

QString fill(const QString &text, const QHash<QString, QString> &values) {
    QHash<QString, QString> lookup;
    // Keys are lower-cased but not trimmed, so they must come without outer spaces. QHash has no
    // fixed order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // When two keys lower-case alike, the first one met is kept.
        const QString key = it.key().toLower();
        if (!lookup.contains(key))
            lookup.insert(key, it.value());
    }

    struct Blank {
        qsizetype start;
        qsizetype length;
        QString key;
    };
    QList<Blank> found;
    QRegularExpressionMatchIterator it = regex().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(0), match.capturedLength(0),
                      TextTrim::spacesAndTabs(match.capturedView(1)).toLower()});
    }
    // From the last blank to the first, so that earlier positions stay valid.
    QString filled = text;
    // In "Hi {name}, {date}" the blanks start at 3 and 11; putting "Jo" in first would move the
    // second to 7.
    for (auto blank = found.crbegin(); blank != found.crend(); ++blank) {
        const auto value = lookup.constFind(blank->key);
        // A blank with no value keeps its brackets, while an empty value removes it.
        if (value != lookup.cend())
            filled.replace(blank->start, blank->length, *value);
    }
    return filled;
}

} // namespace Templates
