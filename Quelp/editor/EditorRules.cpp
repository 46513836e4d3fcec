/*
 * Holds the editor's decisions as free functions that keep no state. toVariant() and fromVariant()
 * are a pair: the keys one writes are the keys the other reads, so a change to either must be made
 * in both. forSaving() takes its fallback name from firstCharacters(), which counts by grapheme
 * rather than by UTF-16 unit.
 */
#include "Quelp/editor/EditorRules.h"

#include "WimbleCore/base/TextTrim.h"
#include "WimbleCore/instructions/Templates.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

namespace EditorRules {

QString heading(bool isNew) {
    return isNew ? QStringLiteral("New saved instruction")
                 : QStringLiteral("Change saved instruction");
}

bool canSave(const QString &text) {
    return !text.trimmed().isEmpty();
}

QString firstCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The finder answers -1 once the text is used up, so a text shorter than count comes back
        // whole. An "e" followed by a combining accent moves end from 0 to 2 but adds only one to
        // seen.
        if (next < 0)
            break;
        end = next;
        ++seen;
    }
    return text.left(end);
}

Instruction forSaving(Instruction draft) {
    if (TextTrim::spacesAndTabs(draft.title).isEmpty())
        draft.title = firstCharacters(draft.text, 40).trimmed();
    return draft;
}

QString hint(const QString &text) {
    const QStringList blanks = Templates::blanks(text);
    if (!blanks.isEmpty())
        return QStringLiteral("You'll be asked to fill in: ") + blanks.join(QStringLiteral(", "));
    return QStringLiteral("Tip: put words in curly brackets, like {name}, and you'll be asked to "
                          "fill them in each time.");
}

QVariant toVariant(const Instruction &draft, bool isNew) {
    QVariantMap map;
    map.insert(QStringLiteral("id"), draft.id.toString());
    map.insert(QStringLiteral("title"), draft.title);
    map.insert(QStringLiteral("text"), draft.text);
    // The key is left out when there is no folder, so that fromVariant() can tell no folder from
    // an empty one.
    if (draft.folder)
        map.insert(QStringLiteral("folder"), *draft.folder);
    map.insert(QStringLiteral("createdAt"), draft.createdAt);
    map.insert(QStringLiteral("updatedAt"), draft.updatedAt);
    map.insert(QStringLiteral("isNew"), isNew);
    return map;
}

std::optional<std::pair<Instruction, bool>> fromVariant(const QVariant &value) {
    const QVariantMap map = value.toMap();
    // A value that is not a map converts to an empty map and so ends here too.
    if (!map.contains(QStringLiteral("id")))
        return std::nullopt;
    Instruction draft;
    draft.id = QUuid::fromString(map.value(QStringLiteral("id")).toString());
    draft.title = map.value(QStringLiteral("title")).toString();
    draft.text = map.value(QStringLiteral("text")).toString();
    if (map.contains(QStringLiteral("folder")))
        draft.folder = map.value(QStringLiteral("folder")).toString();
    draft.createdAt = map.value(QStringLiteral("createdAt")).toDateTime();
    draft.updatedAt = map.value(QStringLiteral("updatedAt")).toDateTime();
    return std::make_pair(draft, map.value(QStringLiteral("isNew")).toBool());
}

} // namespace EditorRules
