/*
 * Loads the property list once, on the first lookup, and turns single values into text. A failure
 * at any stage, from opening the file to reading a key, ends as an absent value rather than an
 * error.
 */
#include "Quelp/settings/AppConfig.h"

#include "Quelp/settings/PropertyList.h"

#include <QFile>
#include <QLocale>
#include <mutex>

// Kept outside the namespace because `Q_INIT_RESOURCE` declares an external function and cannot be
// used inside one.
static void initAppConfigResource() {
    Q_INIT_RESOURCE(AppConfig);
}

namespace AppConfig {

namespace {

std::optional<QByteArray> readResource() {
    initAppConfigResource();
    const QString override = qEnvironmentVariable("QUELP_APP_CONFIG");
    // A named file that cannot be opened leaves the configuration empty; the built-in one is not
    // tried instead.
    QFile file(override.isEmpty() ? QStringLiteral(":/AppConfig.plist") : override);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

const QVariantMap &dict() {
    static std::once_flag once;
    static QVariantMap loaded;
    // `loaded` is not changed after this call, so threads can read it without a lock.
    std::call_once(once, [] { loaded = dictionaryFrom(readResource()); });
    return loaded;
}

} // namespace

QVariantMap dictionaryFrom(const std::optional<QByteArray> &resource) {
    if (!resource)
        return {};
    const std::optional<QVariant> root = PropertyList::parse(*resource);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return {};
    return root->toMap();
}

std::optional<QString> stringFrom(const QVariantMap &dictionary, const QString &key) {
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return std::nullopt;
    QString text;
    // Numbers and booleans become text too, so true reads as "1"; dates, data, arrays and nested
    // dictionaries count as absent.
    switch (found->metaType().id()) {
    case QMetaType::QString:
        text = found->toString();
        break;
    case QMetaType::Bool:
        text = found->toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::LongLong:
        text = QString::number(found->toLongLong());
        break;
    case QMetaType::Double:
        // The shortest text that reads back as the same number: 0.1 stays 0.1.
        text = QString::number(found->toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        return std::nullopt;
    }
    // The match is case-sensitive and may be anywhere in the text.
    if (text.isEmpty() || text.contains(QLatin1String("REPLACE")))
        return std::nullopt;
    return text;
}

std::optional<QString> string(const QString &key) {
    return stringFrom(dict(), key);
}

} // namespace AppConfig
