#include "Quelp/settings/SettingRules.h"

#include "WimbleCore/phone/PhoneLink.h"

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

} // namespace

namespace Settings::Rules {

bool truth(const QVariant &stored, const bool &) {
    if (stored.metaType().id() == QMetaType::QStringList)
        return false;
    return stored.toBool();
}

qint64 wholeNumber(const QVariant &stored, const qint64 &) {
    bool ok = false;
    const qint64 whole = stored.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = stored.toDouble(&ok);
    return ok ? static_cast<qint64>(real) : 0;
}

qint64 wholeNumberBelowTwoAsOne(const QVariant &stored, const qint64 &fallback) {
    const qint64 value = wholeNumber(stored, fallback);
    return value < 2 ? 1 : value;
}

QString text(const QVariant &stored, const QString &fallback) {
    switch (stored.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return stored.toString();
    default:
        return fallback;
    }
}

QStringList wordList(const QVariant &stored, const QStringList &) {
    switch (stored.metaType().id()) {
    case QMetaType::QStringList:
        return stored.toStringList();
    case QMetaType::QString:
        return stored.toString().isEmpty() ? QStringList() : QStringList{stored.toString()};
    case QMetaType::QVariantList: {
        QStringList words;
        for (const QVariant &item : stored.toList()) {
            if (item.metaType().id() != QMetaType::QString)
                return {};
            words << item.toString();
        }
        return words;
    }
    default:
        return {};
    }
}

QByteArray bytes(const QVariant &stored, const QByteArray &) {
    return stored.toByteArray();
}

QDateTime date(const QVariant &stored, const QDateTime &fallback) {
    if (stored.metaType().id() != QMetaType::QDateTime)
        return fallback;
    const QDateTime value = stored.toDateTime();
    return value.isValid() ? value : fallback;
}

std::optional<QString> newTopicWhenBlank(const QString &loaded) {
    if (!trimSpacesAndTabs(loaded).isEmpty())
        return std::nullopt;
    return PhoneLink::newTopic();
}

} // namespace Settings::Rules
