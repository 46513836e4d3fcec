#pragma once

#include <QString>
#include <string>
#include <vector>

// Where the scanner's rules can begin, found in one pass over the text so that most rules try
// their pattern only at those places instead of at every position. Every list here is a
// superset of the places where the rule it serves can match: a place left out is a place where
// the pattern cannot begin.
class StartIndex {
public:
    explicit StartIndex(const QString &text);

    // Literals (lower-case ASCII, each beginning with a letter) that begin a pattern, matched
    // without regard to case. With `afterWordBoundary` the pattern opens with a word boundary,
    // so the unit before must not be a word character; without, it opens after a unit that is
    // not a letter.
    struct LiteralSet {
        std::vector<std::string> literals;
        bool afterWordBoundary = true;
    };
    // For each set, where one of its literals begins with the unit before as the set requires,
    // in order, each place once; all sets in one pass over the text.
    std::vector<std::vector<qsizetype>>
    literalStarts(const std::vector<const LiteralSet *> &sets) const;

    // Where `literal` (lower-case ASCII) begins, matched without regard to case.
    std::vector<qsizetype> occurrences(const std::string &literal) const;
    bool contains(const std::string &literal) const;

    // Whether the unit at `i` begins a decimal digit (of any script).
    bool isDigitAt(qsizetype i) const { return i >= 0 && i < size() && m_digit[size_t(i)]; }
    // Whether every digit of the text is one UTF-16 unit (none lies beyond the first plane), so
    // that digit counts and unit counts agree.
    bool digitsAreSingleUnits() const { return m_digitsAreSingleUnits; }

    // Decimal digits (of any script) with no word character right before them.
    const std::vector<qsizetype> &digitsAtWordStart() const { return m_digitWordStarts; }
    // Two ASCII capitals and two digits at a word start, as an account number in the
    // international form begins.
    std::vector<qsizetype> capitalsThenDigits() const;
    // Where a phone number can begin: a plus sign, an opening parenthesis or a digit at a word
    // start.
    std::vector<qsizetype> phoneStarts() const;
    // Where an e-mail address can begin once the search has reached `from`: the start of the
    // run of address characters before each at sign, or `from` when that run began earlier.
    qsizetype emailStartAfter(qsizetype from, qsizetype &atSign) const;
    const std::vector<qsizetype> &atSigns() const { return m_atSigns; }

private:
    bool isAsciiWordAt(qsizetype i) const;
    qsizetype size() const { return static_cast<qsizetype>(m_folded.size()); }

    const QString &m_text;
    // One byte per UTF-16 unit: ASCII lower-cased, a character whose lower case or case fold is
    // ASCII as that, anything else 0x80.
    std::string m_folded;
    std::vector<unsigned char> m_digit;
    bool m_digitsAreSingleUnits = true;
    std::vector<qsizetype> m_digits;
    std::vector<qsizetype> m_digitWordStarts;
    std::vector<qsizetype> m_atSigns;
};
