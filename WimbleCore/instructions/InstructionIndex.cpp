#include "WimbleCore/instructions/InstructionIndex.h"

#include "WimbleCore/base/TextTrim.h"
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/SearchBytes.h"

#include <algorithm>

namespace {

// What the search of one record reads, as Instruction::matches puts it together (an entry's
// bytes are these, made without lower-casing a copy first).
QString haystackOf(const Instruction &record) {
    return (record.title + u' ' + record.folder.value_or(QString()) + u' ' + record.text).toLower();
}

// One word of a query, prepared once for the whole list.
struct Word {
    explicit Word(const QString &word)
        : units(word), bytes(SearchBytes::of(word)), byUnits(SearchBytes::halvesAPair(word)) {}

    QString units;
    QByteArray bytes;
    // Half a pair at either end: the record's code units are searched, as the bytes cannot
    // show half a pair. Only a typed lone surrogate does this.
    bool byUnits;
};

bool occursIn(const Word &word, const QByteArray &folded, const Instruction &record) {
    if (word.byUnits)
        return haystackOf(record).contains(word.units);
    return SearchBytes::contains(folded, word.bytes);
}

// Whatever has every one of `words` has every one of `earlier`: each earlier word lies within
// one of them ("pl" within "plan").
bool narrows(const QStringList &words, const QStringList &earlier) {
    return std::all_of(earlier.cbegin(), earlier.cend(), [&](const QString &old) {
        return std::any_of(words.cbegin(), words.cend(),
                           [&](const QString &word) { return word.contains(old); });
    });
}

} // namespace

InstructionIndex::Entry InstructionIndex::entryFor(const Instruction &record, qsizetype place) {
    InstructionFilter::SortKey key = InstructionFilter::sortKey(record);
    const QString haystack =
        record.title + u' ' + record.folder.value_or(QString()) + u' ' + record.text;
    return {std::move(key.folder), std::move(key.title), place, SearchBytes::ofLowered(haystack)};
}

// The filter's stable sort by folder, then title, written out: ties keep store order.
bool InstructionIndex::before(const Entry &a, const Entry &b) {
    if (a.folderKey != b.folderKey)
        return a.folderKey < b.folderKey;
    if (a.titleKey != b.titleKey)
        return a.titleKey < b.titleKey;
    return a.place < b.place;
}

InstructionIndex::InstructionIndex(const QList<Instruction> &items) : m_records(items) {
    m_entries.reserve(items.size());
    for (qsizetype place = 0; place < items.size(); ++place)
        m_entries.append(entryFor(items.at(place), place));
    std::sort(m_entries.begin(), m_entries.end(), before);
}

void InstructionIndex::insertSorted(Entry entry) {
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), entry, before);
    m_entries.insert(place, std::move(entry));
}

void InstructionIndex::upsert(const Instruction &record) {
    m_last.reset();
    const auto same = [&](const Instruction &r) { return r.id == record.id; };
    qsizetype place = std::find_if(m_records.cbegin(), m_records.cend(), same) - m_records.cbegin();
    if (place < m_records.size()) {
        m_records[place] = record;
        m_entries.removeIf([&](const Entry &e) { return e.place == place; });
    } else {
        m_records.append(record);
    }
    insertSorted(entryFor(record, place));
}

void InstructionIndex::remove(const QUuid &id) {
    std::vector<qsizetype> gone;
    for (qsizetype place = 0; place < m_records.size(); ++place) {
        if (m_records.at(place).id == id)
            gone.push_back(place);
    }
    if (gone.empty())
        return;
    m_last.reset();
    m_records.removeIf([&](const Instruction &r) { return r.id == id; });
    m_entries.removeIf(
        [&](const Entry &e) { return std::binary_search(gone.cbegin(), gone.cend(), e.place); });
    // The records after a removed one move up by one place for each removed before them.
    for (Entry &entry : m_entries)
        entry.place -= std::lower_bound(gone.cbegin(), gone.cend(), entry.place) - gone.cbegin();
}

InstructionMatches InstructionIndex::filtered(const QString &query) const {
    const QStringList words =
        TextTrim::spacesAndTabs(query).toLower().split(u' ', Qt::SkipEmptyParts);
    std::vector<Word> prepared;
    prepared.reserve(std::size_t(words.size()));
    for (const QString &word : words)
        prepared.emplace_back(word);
    const auto matchesAll = [&](qsizetype at) {
        const Entry &entry = m_entries.at(at);
        return std::all_of(prepared.cbegin(), prepared.cend(), [&](const Word &word) {
            return occursIn(word, entry.folded, m_records.at(entry.place));
        });
    };

    std::vector<qsizetype> found;
    if (m_last && narrows(words, m_last->words)) {
        found.reserve(m_last->found.size());
        std::copy_if(m_last->found.cbegin(), m_last->found.cend(), std::back_inserter(found),
                     matchesAll);
    } else {
        for (qsizetype at = 0; at < m_entries.size(); ++at) {
            if (matchesAll(at))
                found.push_back(at);
        }
    }
    QList<qsizetype> places;
    places.reserve(qsizetype(found.size()));
    for (const qsizetype at : found)
        places.append(m_entries.at(at).place);
    m_last = LastSearch{words, std::move(found)};
    return {m_records, std::move(places)};
}
