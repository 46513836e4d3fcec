#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// How a stored value of the settings file loads, one function per rule; the table of keys
// (Settings.h) names one for each key. A rule gets the stored value (never an absent one) and
// the key's default.
namespace Settings::Rules {

// A truth value as QVariant reads it ("true", "1", any other non-empty text but "false" and
// "0"); a list of texts reads as false.
bool truth(const QVariant &stored, const bool &fallback);
// A whole number; a text that is a real number reads as its integer part, anything else as 0
// (not as the default). No range applies.
qint64 wholeNumber(const QVariant &stored, const qint64 &fallback);
// A whole number as above, where any value below 2 reads as 1.
qint64 wholeNumberBelowTwoAsOne(const QVariant &stored, const qint64 &fallback);
// A text, a number or a truth value reads as its text; anything else (a list of several words,
// a value of another type) gives the default.
QString text(const QVariant &stored, const QString &fallback);
// A list of texts as the settings file keeps it: a list of one word reads back as a single
// text, so a text reads as a one-word list; an empty text or any other type as the empty list.
QStringList wordList(const QVariant &stored, const QStringList &fallback);
// Bytes as they were stored.
QByteArray bytes(const QVariant &stored, const QByteArray &fallback);
// A date only when a date was stored; anything else reads as the default (no date).
QDateTime date(const QVariant &stored, const QDateTime &fallback);

// Fills: a topic of nothing but spaces and tabs counts as unset and gets a new one (a line break
// is kept as it is, and a set topic stays untrimmed).
std::optional<QString> newTopicWhenBlank(const QString &loaded);

} // namespace Settings::Rules
