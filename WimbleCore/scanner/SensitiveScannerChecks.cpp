// The value checks of the sensitive-data scanner's rules.
#include "WimbleCore/scanner/SensitiveScanner.h"

#include <QTextBoundaryFinder>

namespace {

// Calls `visit` with each Unicode code point of `text` (a lone surrogate as itself).
template <typename Visit> void forEachCodePoint(const QString &text, Visit visit) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t point = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(point);
    }
}

// The decimal digits of `value` (of any script), in order; other characters are skipped.
QList<int> digitsOf(const QString &value) {
    // Separators vanish here, so a number written in groups reads as one run; the callers check
    // its length themselves.
    QList<int> digits;
    forEachCodePoint(value, [&](char32_t point) {
        const int digit = QChar::digitValue(point);
        if (digit >= 0 && digit <= 9)
            digits.append(digit);
    });
    return digits;
}

// Counts what a reader sees as characters, so a letter with combining marks is one. The finder
// starts at 0 and returns -1 once past the end, which stops the loop.
qsizetype graphemeCount(const QString &value) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, value);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

namespace SensitiveScanner {

int numericCount(const QString &value) {
    int count = 0;
    forEachCodePoint(value, [&](char32_t point) {
        if (QChar::isNumber(point))
            ++count;
    });
    return count;
}

// Either a mix suffices at any length, as in "abc1", or sheer length does: 32 letters without a
// number pass, 31 do not.
bool looksLikeSecretValue(const QString &value) {
    bool number = false;
    bool letter = false;
    forEachCodePoint(value, [&](char32_t point) {
        number = number || QChar::isNumber(point);
        letter = letter || QChar::isLetter(point);
    });
    return (number && letter) || graphemeCount(value) >= 32;
}

bool abaChecksumOK(const QString &value) {
    const QList<int> d = digitsOf(value);
    if (d.size() != 9)
        return false;
    // The weights 3, 7, 1 repeat over the nine digits. For 123456780: 3*12 + 7*15 + 9 = 150, a
    // multiple of ten, so it passes.
    const int sum = 3 * (d[0] + d[3] + d[6]) + 7 * (d[1] + d[4] + d[7]) + (d[2] + d[5] + d[8]);
    // Nine zeros would also give a multiple of ten, hence the test for a positive sum.
    return sum > 0 && sum % 10 == 0;
}

bool ibanOK(const QString &value) {
    QString compact = value;
    compact.remove(u' ');
    const QList<uint> points = compact.toUpper().toUcs4();
    // Counted after upper-casing, which can lengthen a text. The lower bound also guarantees the
    // four leading characters that the rotation below moves to the end.
    if (points.size() < 15 || points.size() > 34)
        return false;
    const QList<uint> rotated = points.mid(4) + points.first(4);
    int remainder = 0;
    for (const uint point : rotated) {
        int contribution = QChar::digitValue(static_cast<char32_t>(point));
        if (contribution < 0 || contribution > 9) {
            if (point < 'A' || point > 'Z')
                return false;
            contribution = static_cast<int>(point - 'A') + 10;
        }
        // A letter stands for two decimal digits, fed in one after the other: G is 16, so 1 and
        // then 6. Reducing at each step keeps the remainder below 97, so even 34 characters cannot
        // overflow an int.
        if (contribution >= 10)
            remainder = (remainder * 10 + contribution / 10) % 97;
        remainder = (remainder * 10 + contribution % 10) % 97;
    }
    return remainder == 1;
}

bool cardOK(const QString &value) {
    const QList<int> digits = digitsOf(value);
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    if (digits.first() < 2 || digits.first() > 6)
        return false;
    // Repeated digits can satisfy the checksum: seventeen 2s give 9*2 + 8*4 = 50.
    if (std::all_of(digits.cbegin(), digits.cend(), [&](int d) { return d == digits.first(); }))
        return false;
    return luhn(digits);
}

// Walks from the last digit, doubling every second one. For 5, 9: 9 stays, 5 becomes 10 and then
// 1, total 10, so it passes. An empty list passes too, so the length must be checked before the
// call.
bool luhn(const QList<int> &digits) {
    int total = 0;
    bool doubled = false;
    for (auto it = digits.crbegin(); it != digits.crend(); ++it) {
        int digit = *it;
        if (doubled) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        total += digit;
        doubled = !doubled;
    }
    return total % 10 == 0;
}

} // namespace SensitiveScanner
