#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <iterator>

// What one search found, in display order, without copying a record: the list that was searched
// (shared with the index that searched it, so holding it costs one reference) and the places of
// the matches in it. Later changes of the list leave it as it was.
class InstructionMatches {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Instruction;
        using difference_type = qsizetype;
        using pointer = const Instruction *;
        using reference = const Instruction &;

        const_iterator() = default;
        const_iterator(const InstructionMatches *matches, qsizetype at)
            : m_matches(matches), m_at(at) {}
        reference operator*() const { return m_matches->at(m_at); }
        pointer operator->() const { return &m_matches->at(m_at); }
        const_iterator &operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) {
            return a.m_at == b.m_at;
        }

    private:
        const InstructionMatches *m_matches = nullptr;
        qsizetype m_at = 0;
    };

    InstructionMatches() = default;
    // `places` index `records`.
    InstructionMatches(QList<Instruction> records, QList<qsizetype> places)
        : m_records(std::move(records)), m_places(std::move(places)) {}

    qsizetype size() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }
    const Instruction &at(qsizetype i) const { return m_records.at(m_places.at(i)); }
    const Instruction &first() const { return at(0); }
    const Instruction &last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The matches as records of their own.
    QList<Instruction> toList() const {
        QList<Instruction> list;
        list.reserve(size());
        for (const qsizetype place : m_places)
            list.append(m_records.at(place));
        return list;
    }

private:
    QList<Instruction> m_records; // the list searched, in store order
    QList<qsizetype> m_places;    // the matches' places in it, in display order
};
