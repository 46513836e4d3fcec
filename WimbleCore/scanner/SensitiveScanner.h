#pragma once

#include "WimbleCore/scanner/ScanResult.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Decides which parts of a text are private: sixteen ordered rules (some with a check of the
// matched value), two list detectors that speak only when a text holds many different e-mail
// addresses or phone numbers, then the user's own words. A place of the text belongs to at most
// one finding: what an earlier rule took, a later one cannot take again.
namespace SensitiveScanner {

// The number of different addresses or numbers a text must hold before any is reported.
inline constexpr int listThreshold = 10;

// The user's words are compiled anew on every scan; beyond these bounds a word is not taken, so
// that a scan stays fast whatever the settings hold. A word's length counts UTF-16 units.
inline constexpr int maxCustomWords = 100;
inline constexpr int maxCustomWordLength = 100;

// One of the user's words that a scan does not look for, and why.
struct DroppedWord {
    enum class Reason {
        tooLong,      // longer than maxCustomWordLength
        pastTheBound, // after the first maxCustomWords words that were taken
    };
    int index;    // its place in the list given
    QString word; // as given, trimmed
    Reason reason;
    friend bool operator==(const DroppedWord &, const DroppedWord &) = default;
};

// The user's words as a scan takes them: trimmed, blank ones left out (they are no words, so
// neither taken nor dropped), then at most maxCustomWords of at most maxCustomWordLength units.
struct CustomWords {
    QStringList taken;          // what the scan looks for, in order
    QList<DroppedWord> dropped; // in order
};
CustomWords takeCustomWords(const QStringList &words);

// Scans the whole text. Positions in the result count UTF-16 units of `text` as given.
ScanResult scan(const QString &text, const QStringList &customWords = {});

const QRegularExpression &emailRegex();
const QRegularExpression &phoneRegex();

// The checks some rules run on the matched value.
bool looksLikeSecretValue(const QString &value);
bool abaChecksumOK(const QString &value);
bool ibanOK(const QString &value);
bool cardOK(const QString &value);
bool luhn(const QList<int> &digits);

// How many characters of `value` are numbers in the Unicode sense (digits of any script, other
// numerals, fractions), one per character.
int numericCount(const QString &value);

} // namespace SensitiveScanner
