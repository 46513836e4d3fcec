#include "WimbleCore/instructions/InstructionIndex.h"

#include "WimbleCore/base/TextTrim.h"
#include "WimbleCore/instructions/InstructionFilter.h"

#include <QStringList>
#include <QStringMatcher>
#include <algorithm>
#include <vector>

InstructionIndex::Entry InstructionIndex::entryFor(const Instruction &record, quint64 storeOrder) {
    InstructionFilter::SortKey key = InstructionFilter::sortKey(record);
    QString haystack =
        (record.title + u' ' + record.folder.value_or(QString()) + u' ' + record.text).toLower();
    return {std::move(key.folder), std::move(key.title), storeOrder, std::move(haystack), record};
}

// The filter's stable sort by folder, then title, written out: ties keep store order.
bool InstructionIndex::before(const Entry &a, const Entry &b) {
    if (a.folderKey != b.folderKey)
        return a.folderKey < b.folderKey;
    if (a.titleKey != b.titleKey)
        return a.titleKey < b.titleKey;
    return a.storeOrder < b.storeOrder;
}

InstructionIndex::InstructionIndex(const QList<Instruction> &items) {
    m_entries.reserve(items.size());
    for (const Instruction &record : items)
        m_entries.append(entryFor(record, m_nextOrder++));
    std::sort(m_entries.begin(), m_entries.end(), before);
}

void InstructionIndex::insertSorted(Entry entry) {
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), entry, before);
    m_entries.insert(place, std::move(entry));
}

void InstructionIndex::upsert(const Instruction &record) {
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const Entry &e) { return e.record.id == record.id; });
    quint64 order = m_nextOrder;
    if (found != m_entries.cend()) {
        order = found->storeOrder;
        m_entries.erase(found);
    } else {
        ++m_nextOrder;
    }
    insertSorted(entryFor(record, order));
}

void InstructionIndex::remove(const QUuid &id) {
    m_entries.removeIf([&](const Entry &e) { return e.record.id == id; });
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
