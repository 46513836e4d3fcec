/*
 * Converts stored values into typed settings, refusing those a key cannot have. Most rules look at
 * the variant's type before converting, because QVariant's own conversions accept too much. The
 * narrower rules build on the general ones: the named choices go through the text rule, and the
 * minutes through the whole-number rule. No state is kept, and an empty optional means refusal,
 * except in the topic fill, where it means the loaded value stands.
 */
#include "Quelp/settings/SettingRules.h"

#include "Quelp/settings/Settings.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <initializer_list>

namespace {

// Space separators and tabs, not line breaks.
QString trimSpacesAndTabs(const QString &text) {
    auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool spelledAs(const QString &word, std::initializer_list<const char *> spellings) {
    for (const char *spelling : spellings) {
        if (word.compare(QLatin1String(spelling), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The match is exact and case-sensitive, so "Frog" is refused where "frog" is accepted.
std::optional<QString> textOneOf(const QVariant &stored,
                                 std::initializer_list<const char *> values) {
    const std::optional<QString> value = Settings::Rules::text(stored);
    for (const char *allowed : values) {
        if (value && *value == QLatin1String(allowed))
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace Settings::Rules {

std::optional<bool> truth(const QVariant &stored) {
    switch (stored.metaType().id()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 number = stored.toLongLong();
        if (number == 0 || number == 1)
            return number == 1;
        return std::nullopt;
    }
    // QVariant::toBool would turn any text but an empty one, "0" and "false" into true, "no"
    // included, so the words are matched here.
    case QMetaType::QString: {
        const QString word = stored.toString().trimmed();
        if (spelledAs(word, {"1", "true", "yes", "on"}))
            return true;
        if (spelledAs(word, {"0", "false", "no", "off"}))
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> wholeNumber(const QVariant &stored) {
    if (stored.metaType().id() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const qint64 whole = stored.toLongLong(&ok);
    if (ok)
        return whole;
    // Reached by texts such as "12.7", which do not parse as an integer; the cast below cuts
    // towards zero and gives 12. Trying the integer first keeps large values exact, as a double
    // holds whole numbers exactly only up to 2^53.
    const double real = stored.toDouble(&ok);
    // 2^63 is the first double past the range; NaN fails both comparisons.
    constexpr double limit = 9223372036854775808.0;
    // The range is checked before the cast, since casting a double that does not fit in qint64 is
    // undefined behaviour.
    if (!ok || !(real > -limit && real < limit))
        return std::nullopt;
    return static_cast<qint64>(real);
}

std::optional<qint64> minutesAway(const QVariant &stored) {
    const std::optional<qint64> value = wholeNumber(stored);
    if (!value || *value > Settings::mostAwayMinutes)
        return std::nullopt;
    // Only the upper end refuses: 10080 is kept and 10081 is not valid, while 0 and -5 both become
    // 1.
    return *value < 2 ? 1 : *value;
}

std::optional<QString> text(const QVariant &stored) {
    switch (stored.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return stored.toString();
    default:
        return std::nullopt;
    }
}

std::optional<QString> alertSoundName(const QVariant &stored) {
    return textOneOf(stored, {"frog", "standard", "none"});
}

std::optional<QString> browserName(const QVariant &stored) {
    return textOneOf(stored, {"", "safari", "chrome", "both", "none"});
}

std::optional<QString> phoneName(const QVariant &stored) {
    return textOneOf(stored, {"", "iphone", "android"});
}

std::optional<QStringList> wordList(const QVariant &stored) {
    switch (stored.metaType().id()) {
    case QMetaType::QStringList:
        return stored.toStringList();
    case QMetaType::QString:
        // The text is kept whole as one word, without splitting or trimming.
        return stored.toString().isEmpty() ? QStringList() : QStringList{stored.toString()};
    case QMetaType::QVariantList: {
        QStringList words;
        for (const QVariant &item : stored.toList()) {
            // One item of another type refuses the whole list rather than being dropped from it.
            if (item.metaType().id() != QMetaType::QString)
                return std::nullopt;
            words << item.toString();
        }
        return words;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> bytes(const QVariant &stored) {
    // Never refuses: a value that has no conversion to bytes gives an empty array, so the key's
    // default serves only while the key is absent.
    return stored.toByteArray();
}

std::optional<QDateTime> date(const QVariant &stored) {
    if (stored.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime value = stored.toDateTime();
    if (!value.isValid())
        return std::nullopt;
    return value;
}

std::optional<QString> newTopicWhenBlank(const QString &loaded) {
    // Trimming serves the test alone. For " \t" both ends meet and the rest is empty, so a new
    // topic is made; " abc " is left with its spaces.
    if (!trimSpacesAndTabs(loaded).isEmpty())
        return std::nullopt;
    return PhoneLink::newTopic();
}

} // namespace Settings::Rules
