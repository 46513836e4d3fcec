/*
 * Filters and orders instructions for display, and collects their folder names. Records are
 * ordered by Unicode values, folder names by the collator's rules, so the two orders can differ.
 */
#include "WimbleCore/instructions/InstructionFilter.h"

#include <QCollator>
#include <algorithm>

namespace {

// Composition makes an accented letter equal whether it was stored as one character or as letter
// and accent. UCS-4 compares whole characters where UTF-16 would compare surrogates.
QList<uint> scalarKey(const QString &text) {
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

namespace InstructionFilter {

SortKey sortKey(const Instruction &record) {
    const QString folder = record.folderName().value_or(QString(QChar(0xFFFF)));
    // Only the title is lower-cased, so folder `Zoo` (Z is 90) comes before `apple` (a is 97).
    return {scalarKey(folder), scalarKey(record.title.toLower())};
}

QList<Instruction> filtered(const QList<Instruction> &items, const QString &query) {
    struct Keyed {
        QList<uint> folder;
        QList<uint> title;
        const Instruction *record;
    };
    QList<Keyed> keyed;
    for (const Instruction &record : items) {
        if (!record.matches(query))
            continue;
        SortKey key = sortKey(record);
        // The keys are built once for each record, not at each comparison. The pointer leads into
        // `items`, which must stay unchanged until the copying below.
        keyed.append({std::move(key.folder), std::move(key.title), &record});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.folder != b.folder)
            return a.folder < b.folder;
        return a.title < b.title;
    });
    QList<Instruction> result;
    result.reserve(keyed.size());
    for (const Keyed &entry : keyed)
        result.append(*entry.record);
    return result;
}

QStringList folders(const QList<Instruction> &items) {
    QStringList names;
    for (const Instruction &record : items) {
        const auto name = record.folderName();
        if (name && !names.contains(*name))
            names.append(*name);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case are both kept, in order of first use where the collator finds
    // them equal.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

} // namespace InstructionFilter
