/*
 * Derives an instruction's usable folder name, search result and hash from its fields, without
 * changing the record.
 */
#include "WimbleCore/instructions/Instruction.h"

#include "WimbleCore/base/TextTrim.h"

#include <QHashFunctions>

std::optional<QString> Instruction::folderName() const {
    if (!folder)
        return std::nullopt;
    const QString trimmed = folder->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool Instruction::matches(const QString &query) const {
    const QString needle = TextTrim::spacesAndTabs(query).toLower();
    if (needle.isEmpty())
        return true;
    // The spaces between the fields keep a word from matching across two of them, since the
    // query's words hold no spaces.
    const QString haystack = (title + u' ' + folder.value_or(QString()) + u' ' + text).toLower();
    const QStringList words = needle.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

size_t qHash(const Instruction &instruction, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, instruction.id);
    seed = combine(seed, instruction.title);
    seed = combine(seed, instruction.text);
    // Equality tells an absent folder from an empty one, though both hash as an empty string
    // below; this flag keeps their hashes apart.
    seed = combine(seed, instruction.folder.has_value());
    seed = combine(seed, instruction.folder.value_or(QString()));
    seed = combine(seed, instruction.createdAt);
    seed = combine(seed, instruction.updatedAt);
    return seed;
}
