/*
 * Decides whether a feed offers an update newer than the running version. evaluate() verifies each
 * entry's signature over its decoded bytes and parses those same bytes only afterwards, so no
 * field of an UpdateItem comes from unsigned data. Versions are compared number by number, and a
 * malformed one gives no result instead of an order.
 */
#include "Quelp/platform/updates/UpdateFeed.h"

#include "Quelp/platform/updates/UpdateSignature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace UpdateFeed {

namespace {

// Splits "1.10.2" into 1, 10 and 2. One bad piece rejects the whole version: "1..2", "1.2-beta",
// an empty text or a number too large for qint64.
std::optional<QList<qint64>> versionParts(const QString &version) {
    const QStringList pieces = version.trimmed().split(QLatin1Char('.'));
    QList<qint64> parts;
    for (const QString &piece : pieces) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok);
        // The first-character test is needed because toLongLong() would accept a sign, as in "+1".
        if (!ok || number < 0 || piece.isEmpty() || !piece.front().isDigit())
            return std::nullopt;
        parts.append(number);
    }
    return parts;
}

} // namespace

std::optional<int> compareVersions(const QString &a, const QString &b) {
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    if (!left || !right)
        return std::nullopt;
    const qsizetype count = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < count; ++i) {
        // Missing parts count as 0, so "1.2" equals "1.2.0", while "1.10" is above "1.9" because
        // 10 is greater than 9.
        const qint64 l = i < left->size() ? left->at(i) : 0;
        const qint64 r = i < right->size() ? right->at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateItem> parseItem(const QByteArray &json) {
    // Unreadable JSON gives an empty object, whose empty version is refused below.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    UpdateItem item;
    item.version = object.value(QStringLiteral("version")).toString();
    item.displayVersion = object.value(QStringLiteral("displayVersion")).toString(item.version);
    item.url = QUrl(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    item.sha256 = object.value(QStringLiteral("sha256")).toString().toLatin1();
    item.length = object.value(QStringLiteral("length")).toInteger();
    const bool web =
        item.url.scheme() == QLatin1String("https") || item.url.scheme() == QLatin1String("http");
    // Comparing the version with itself is a format test: it has no value only when versionParts()
    // rejects the text.
    if (!compareVersions(item.version, item.version) || !item.url.isValid() || !web)
        return std::nullopt;
    return item;
}

Outcome evaluate(const QByteArray &feed, const QByteArray &rawPublicKey,
                 const QString &currentVersion) {
    const QJsonDocument document = QJsonDocument::fromJson(feed);
    const QJsonValue items = document.object().value(QStringLiteral("items"));
    if (!document.isObject() || !items.isArray())
        return Failure{QStringLiteral("The update feed could not be read.")};
    std::optional<UpdateItem> best;
    bool badSignature = false;
    for (const QJsonValue &entry : items.toArray()) {
        const QJsonObject signedEntry = entry.toObject();
        const auto bytes = UpdateSignature::decodeBase64(
            signedEntry.value(QStringLiteral("item")).toString().toLatin1());
        const auto signature = UpdateSignature::decodeBase64(
            signedEntry.value(QStringLiteral("signature")).toString().toLatin1());
        if (!bytes || !signature || !UpdateSignature::verify(rawPublicKey, *bytes, *signature)) {
            // Remembered without stopping, so one bad entry does not hide a properly signed one
            // after it.
            badSignature = true;
            continue;
        }
        const std::optional<UpdateItem> item = parseItem(*bytes);
        if (!item)
            continue;
        const std::optional<int> newer = compareVersions(item->version, currentVersion);
        if (!newer || *newer <= 0)
            continue;
        // With 1.4 running and entries 1.3, 1.6 and 1.5, the first is skipped above, 1.6 becomes
        // best and 1.5 does not replace it. Between equal versions the earlier entry stays.
        if (!best || compareVersions(item->version, best->version).value_or(0) > 0)
            best = item;
    }
    if (best)
        return *best;
    // Reached only when no entry qualified: a bad signature then outweighs "no update", even if
    // other entries were signed but not newer. An empty list ends in NoUpdate.
    if (badSignature)
        return Failure{QStringLiteral("The update isn't signed with Quelp's key.")};
    return NoUpdate{};
}

} // namespace UpdateFeed
