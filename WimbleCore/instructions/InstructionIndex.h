#pragma once

#include "WimbleCore/instructions/Instruction.h"
#include "WimbleCore/instructions/InstructionMatches.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <vector>

// The search of InstructionFilter::filtered made quick enough for every keystroke: the
// records are put in display order and lower-cased once, kept as bytes, so a query only looks
// for its words, and a query that only adds to the one before looks only among what that one
// found. A search hands out the places of its matches, never copies of the records. A change of
// one record lower-cases only that record again and moves it to its place (the list of records
// is copied once when the matches of a search still hold it). Gives exactly what
// InstructionFilter::filtered gives for the same list.
class InstructionIndex {
public:
    InstructionIndex() = default;
    // `items` in store order.
    explicit InstructionIndex(const QList<Instruction> &items);

    // The records matching `query` (Instruction::matches), in display order.
    InstructionMatches filtered(const QString &query) const;

    // The list changed by one record: `record` replaces the first one with its id, where it
    // stood in store order, or, when there is none, comes after every other.
    void upsert(const Instruction &record);
    // The list lost every record with `id`.
    void remove(const QUuid &id);

    qsizetype size() const { return m_records.size(); }

private:
    struct Entry {
        QList<uint> folderKey;
        QList<uint> titleKey;
        qsizetype place;   // in m_records
        QByteArray folded; // what Instruction::matches reads, lower-cased, as bytes
    };
    // The words of the last search and the entries it found, in display order.
    struct LastSearch {
        QStringList words;
        std::vector<qsizetype> found;
    };
    static Entry entryFor(const Instruction &record, qsizetype place);
    static bool before(const Entry &a, const Entry &b);
    void insertSorted(Entry entry);

    QList<Instruction> m_records; // in store order
    QList<Entry> m_entries;       // in display order
    mutable std::optional<LastSearch> m_last;
};
