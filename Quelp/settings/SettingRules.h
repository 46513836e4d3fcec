#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// How a stored value of the settings file loads, one function per rule; the table of keys
// (Settings.h) names one for each key. A rule gets the stored value (never an absent one) and
// gives the value it stands for, or nothing when it is not a value the key can have: then the
// key's default applies and Prefs names the key in the log. The file is often written by hand,
// so a rule reads the spellings people write, and refuses a value outside the key's meaning
// (a minute of the day past midnight, a text size that does not exist) rather than let it reach
// the parts that act on it.
namespace Settings::Rules {

// A truth value: "1"/"0", "true"/"false", "yes"/"no" or "on"/"off" in any case, or a stored
// Boolean (or the numbers 1 and 0); anything else (a list, "maybe", "2") is not valid.
std::optional<bool> truth(const QVariant &stored);
// A whole number; a text that is a real number reads as its integer part. Anything else (a
// word, a list, a number past the 64-bit range, not-a-number) is not valid.
std::optional<qint64> wholeNumber(const QVariant &stored);
// A whole number from Min to Max, both included.
template <qint64 Min, qint64 Max> std::optional<qint64> wholeNumberIn(const QVariant &stored) {
    const std::optional<qint64> value = wholeNumber(stored);
    if (value && *value >= Min && *value <= Max)
        return value;
    return std::nullopt;
}
// Minutes without input after which the user counts as away: a whole number up to a week, where
// any value below 2 reads as 1.
std::optional<qint64> minutesAway(const QVariant &stored);
// Any text; a number or a truth value reads as its text; anything else (a list of several
// words, a value of another type) is not valid.
std::optional<QString> text(const QVariant &stored);
// The alert sound: "frog", "standard" or "none".
std::optional<QString> alertSoundName(const QVariant &stored);
// The browser chosen in the welcome tour: "safari", "chrome", "both", "none", or empty (none
// chosen yet).
std::optional<QString> browserName(const QVariant &stored);
// The phone chosen in the legacy push set-up: "iphone", "android", or empty (none chosen yet).
std::optional<QString> phoneName(const QVariant &stored);
// A list of texts as the settings file keeps it: a list of one word reads back as a single
// text, so a text reads as a one-word list and an empty text as the empty list; a list holding
// anything but texts, or a value of another type, is not valid.
std::optional<QStringList> wordList(const QVariant &stored);
// Bytes as they were stored.
std::optional<QByteArray> bytes(const QVariant &stored);
// A date only when a valid date was stored.
std::optional<QDateTime> date(const QVariant &stored);

// Fills: a topic of nothing but spaces and tabs counts as unset and gets a new one (a line break
// is kept as it is, and a set topic stays untrimmed).
std::optional<QString> newTopicWhenBlank(const QString &loaded);

} // namespace Settings::Rules
