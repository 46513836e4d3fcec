#include "WimbleCore/instructions/InstructionIndex.h"

#include "WimbleCore/base/TextTrim.h"
#include "WimbleCore/instructions/InstructionFilter.h"

#include <QStringList>
#include <QStringMatcher>
#include <vector>

InstructionIndex::InstructionIndex(const QList<Instruction> &items) {
    // The empty query matches everything, so the filter's own order is the display order.
    const QList<Instruction> ordered = InstructionFilter::filtered(items, QString());
    m_entries.reserve(ordered.size());
    for (const Instruction &record : ordered) {
        const QString haystack =
            (record.title + u' ' + record.folder.value_or(QString()) + u' ' + record.text)
                .toLower();
        m_entries.append({haystack, record});
    }
}

QList<Instruction> InstructionIndex::filtered(const QString &query) const {
    const QString needle = TextTrim::spacesAndTabs(query).toLower();
    const QStringList words = needle.split(u' ', Qt::SkipEmptyParts);
    // One matcher per word, prepared once for the whole list.
    std::vector<QStringMatcher> matchers;
    matchers.reserve(std::size_t(words.size()));
    for (const QString &word : words)
        matchers.emplace_back(word, Qt::CaseSensitive);
    QList<Instruction> result;
    for (const Entry &entry : m_entries) {
        bool all = true;
        for (const QStringMatcher &matcher : matchers) {
            if (matcher.indexIn(entry.haystack) < 0) {
                all = false;
                break;
            }
        }
        if (all)
            result.append(entry.record);
    }
    return result;
}
