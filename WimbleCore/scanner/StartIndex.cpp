/*
 * Reads a text once into a folded byte string and sorted lists of digit and at-sign positions,
 * then answers from these where a pattern could begin. The folded string has one byte per UTF-16
 * unit, so an offset in it is also an offset in the text. Searches for literals run over the
 * folded bytes, while checks that depend on case or on the neighbouring character go back to the
 * original text. Positions come out in ascending order, which the merging and binary searching
 * here rely on.
 */
#include "WimbleCore/scanner/StartIndex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Outside ASCII, so no literal can match it. Plain char may be signed, so compare it as unsigned
// char.
constexpr char kOther = char(0x80);

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiWord(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isAddressChar(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'%' ||
           c == u'+' || c == u'-';
}

// A unit beyond ASCII as the case-insensitive literal search sees it: the ASCII letter it is a
// case of (the long s, the Kelvin sign), or kOther.
char foldedBeyondAscii(char16_t c) {
    // Both mappings are needed: the Kelvin sign lower-cases to k, but the long s is already lower
    // case and only case folding turns it into s.
    const char32_t lower = QChar::toLower(char32_t(c));
    if (lower < 0x80)
        return char(lower);
    const char32_t folded = QChar::toCaseFolded(char32_t(c));
    if (folded < 0x80)
        return char(folded);
    return kOther;
}

} // namespace

// Only a reference to the text is kept, so the text must outlive the index and stay unchanged.
StartIndex::StartIndex(const QString &text) : m_text(text) {
    const qsizetype n = text.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    m_folded.resize(static_cast<size_t>(n));
    m_digit.assign(static_cast<size_t>(n), 0);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        bool digit = false;
        if (c < 0x80) {
            m_folded[static_cast<size_t>(i)] = (c >= u'A' && c <= u'Z') ? char(c + 32) : char(c);
            digit = c >= u'0' && c <= u'9';
            if (c == u'@')
                m_atSigns.push_back(i);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            m_folded[static_cast<size_t>(i)] = kOther;
            // The digit is recorded at the high surrogate. The loop does not skip the low one,
            // which the next turn stores as kOther and not as a digit, keeping one byte per unit.
            digit = QChar::category(QChar::surrogateToUcs4(c, units[i + 1])) ==
                    QChar::Number_DecimalDigit;
            m_digitsAreSingleUnits = m_digitsAreSingleUnits && !digit;
        } else {
            m_folded[static_cast<size_t>(i)] = foldedBeyondAscii(c);
            digit = QChar::category(char32_t(c)) == QChar::Number_DecimalDigit;
        }
        if (digit) {
            m_digit[static_cast<size_t>(i)] = 1;
            m_digits.push_back(i);
            // Only ASCII word characters rule a place out, so the list errs towards too many: the
            // 5 in "a5" is left out, the 5 after an accented letter is kept.
            if (i == 0 || !isAsciiWord(units[i - 1]))
                m_digitWordStarts.push_back(i);
        }
    }
}

bool StartIndex::isAsciiWordAt(qsizetype i) const {
    return isAsciiWord(m_text.at(i).unicode());
}

std::vector<std::vector<qsizetype>>
StartIndex::literalStarts(const std::vector<const LiteralSet *> &sets) const {
    // Each literal's first four bytes (fewer for a shorter one) as a masked word, so that most
    // places are turned down by one comparison.
    struct Entry {
        // Points into the caller's sets, which therefore have to stay alive during the call.
        const std::string *literal;
        size_t set;
        bool afterWordBoundary;
        std::uint32_t head = 0;
        std::uint32_t mask = 0;
    };
    // Grouped by first byte, so a place is compared only with literals that share its first
    // letter. An empty literal has no first byte and must not be passed in.
    std::array<std::vector<Entry>, 128> byFirst;
    for (size_t set = 0; set < sets.size(); ++set) {
        for (const std::string &literal : sets[set]->literals) {
            Entry entry{&literal, set, sets[set]->afterWordBoundary};
            const size_t headLength = std::min<size_t>(4, literal.size());
            std::memcpy(&entry.head, literal.data(), headLength);
            // For a two-letter literal the mask covers two bytes, and whatever follows in the text
            // is ignored. Head and text are both loaded by memcpy, so byte order does not matter.
            std::memset(&entry.mask, 0xFF, headLength);
            byFirst[static_cast<unsigned char>(literal.front()) & 0x7F].push_back(entry);
        }
    }
    std::vector<std::vector<qsizetype>> starts(sets.size());
    const qsizetype n = size();
    const char *folded = m_folded.data();
    const char16_t *units = reinterpret_cast<const char16_t *>(m_text.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 0x80 || byFirst[c].empty()) {
            if (isAsciiLetter(units[i])) {
                // The rest of this run of ASCII letters is inside a word: no start there.
                while (i + 1 < n && isAsciiLetter(units[i + 1]))
                    ++i;
            }
            continue;
        }
        // The start of the text counts as following a space, so a literal can begin at 0.
        const char16_t before = i > 0 ? units[i - 1] : u' ';
        if (!isAsciiLetter(before)) {
            // Letters are already excluded, so this is true only for a digit or underscore: in
            // "_token" a set without afterWordBoundary finds "token", one with it does not.
            const bool wordBefore = isAsciiWord(before);
            std::uint32_t word = 0;
            // Near the end fewer than four bytes are left; the rest of the word stays zero and
            // fails against a longer literal.
            std::memcpy(&word, folded + i, std::min<size_t>(4, static_cast<size_t>(n - i)));
            for (const Entry &entry : byFirst[c]) {
                if ((word & entry.mask) != entry.head || (entry.afterWordBoundary && wordBefore))
                    continue;
                std::vector<qsizetype> &found = starts[entry.set];
                // Two literals of one set can match at the same place, such as "pass" and
                // "password"; it is listed once.
                if (!found.empty() && found.back() == i)
                    continue;
                const size_t length = entry.literal->size();
                if (static_cast<size_t>(n - i) >= length &&
                    std::memcmp(folded + i, entry.literal->data(), length) == 0)
                    found.push_back(i);
            }
        }
        // Jumps to the last letter of the run, as every later place in it has a letter before it.
        if (isAsciiLetter(units[i])) {
            while (i + 1 < n && isAsciiLetter(units[i + 1]))
                ++i;
        }
    }
    return starts;
}

std::vector<qsizetype> StartIndex::occurrences(const std::string &literal) const {
    std::vector<qsizetype> starts;
    if (literal.empty())
        return starts;
    const char *begin = m_folded.data();
    const char *end = begin + m_folded.size();
    for (const char *at = begin; at < end;) {
        const void *found =
            memmem(at, static_cast<size_t>(end - at), literal.data(), literal.size());
        if (!found)
            break;
        const char *hit = static_cast<const char *>(found);
        starts.push_back(hit - begin);
        // Moves on by one byte, not by the literal's length, so overlapping hits count: "aa" in
        // "aaa" gives 0 and 1.
        at = hit + 1;
    }
    return starts;
}

bool StartIndex::contains(const std::string &literal) const {
    return memmem(m_folded.data(), m_folded.size(), literal.data(), literal.size()) != nullptr;
}

std::vector<qsizetype> StartIndex::capitalsThenDigits() const {
    // Asks the original text, since the folded copy has lost the case.
    auto isCapital = [&](qsizetype i) {
        const char16_t c = m_text.at(i).unicode();
        return c >= u'A' && c <= u'Z';
    };
    std::vector<qsizetype> starts;
    // Works back from each digit instead of scanning the text. In "DE44" the first 4 leads to
    // place 0; the second fails because the unit before it is no capital.
    for (const qsizetype digit : m_digits) {
        const qsizetype at = digit - 2;
        if (at < 0 || !isCapital(at) || !isCapital(at + 1) || !isDigitAt(digit + 1))
            continue;
        if (at > 0 && isAsciiWordAt(at - 1))
            continue;
        starts.push_back(at);
    }
    return starts;
}

std::vector<qsizetype> StartIndex::phoneStarts() const {
    std::vector<qsizetype> marks;
    for (const char mark : {'+', '('}) {
        const std::string_view haystack(m_folded);
        for (size_t at = haystack.find(mark); at != std::string_view::npos;
             at = haystack.find(mark, at + 1)) {
            if (isDigitAt(static_cast<qsizetype>(at) + 1))
                marks.push_back(static_cast<qsizetype>(at));
        }
    }
    std::vector<qsizetype> starts(marks.size() + m_digitWordStarts.size());
    // The marks were gathered in two passes, one per sign, and std::merge needs sorted input. A
    // place holds either a mark or a digit, so none appears twice; "+49" gives both 0 and 1.
    std::sort(marks.begin(), marks.end());
    std::merge(marks.begin(), marks.end(), m_digitWordStarts.begin(), m_digitWordStarts.end(),
               starts.begin());
    return starts;
}

qsizetype StartIndex::emailStartAfter(qsizetype from, qsizetype &atSign) const {
    // An at sign at `from` itself is passed over, as no address character could precede it within
    // the range.
    auto next = std::lower_bound(m_atSigns.begin(), m_atSigns.end(), from + 1);
    for (; next != m_atSigns.end(); ++next) {
        qsizetype start = *next;
        while (start > from && isAddressChar(m_text.at(start - 1).unicode()))
            --start;
        // An at sign with nothing usable before it is skipped. In "x ann@b" searched from 0, the
        // sign at 5 gives start 2; searched from 3, it gives 3. When -1 is returned, atSign is
        // left as it was.
        if (start < *next) {
            atSign = *next;
            return start;
        }
    }
    return -1;
}
