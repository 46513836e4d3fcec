/*
 * Writes and reads the text form of a pairing link. `url` escapes each value and joins them into a
 * query; `parse` splits that query, decodes each value once and checks it before building a link.
 * Reading is strict about the version, relay, id and secret, but fills in or shortens the name,
 * which is only a label.
 */
#include "WimbleCore/phone/PairingLink.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

constexpr int macNameLimit = 60; // user-perceived characters

QString escaped(const QString &text) {
    // Letters, digits, "-", "_", ".", "~", ":" and "/" stay; everything else is percent-encoded
    // as UTF-8, "&", "=", "+" and "#" included, so the reader can undo exactly this.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(":/")));
}

// The query items, first occurrence of a name winning; an item without "=" has the empty value.
QHash<QString, QString> queryItems(const QString &query) {
    QHash<QString, QString> items;
    // Splitting comes before decoding, so an "&" inside a name, written as %26, stays part of its
    // value.
    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name =
            QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        const QString value =
            eq < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
        if (!items.contains(name))
            items.insert(name, value);
    }
    return items;
}

// Cuts by grapheme, so an emoji or accented letter built from several code points is kept or
// dropped whole. A text with fewer than `count` characters comes back unchanged; `count` must be
// at least 1.
QString firstCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

// Gives nothing if the item is absent, is not valid base64url or decodes to another length.
std::optional<QByteArray> decodedOfLength(const QHash<QString, QString> &items, const QString &name,
                                          int size) {
    if (!items.contains(name))
        return std::nullopt;
    const std::optional<QByteArray> bytes = RelayCrypto::fromB64url(items.value(name));
    if (!bytes || bytes->size() != size)
        return std::nullopt;
    return bytes;
}

} // namespace

PairingLink PairingLink::make(const QUrl &relay, const QString &macName) {
    return {relay, RelayCrypto::b64url(RelayCrypto::randomBytes(16)), RelayCrypto::randomBytes(32),
            macName};
}

QString PairingLink::url() const {
    // The relay is encoded twice: a "%20" inside it becomes "%2520" in the link, and the reader's
    // single decoding restores "%20".
    const QString relayText = relay.toString(QUrl::FullyEncoded);
    if (relayText.isEmpty())
        return {};
    const QStringList items = {QStringLiteral("v=1"), QStringLiteral("r=") + escaped(relayText),
                               QStringLiteral("p=") + escaped(pairingID),
                               QStringLiteral("s=") + escaped(RelayCrypto::b64url(secret)),
                               QStringLiteral("n=") + escaped(macName)};
    return QStringLiteral("quelp://pair?") + items.join(QLatin1Char('&'));
}

bool PairingLink::isAllowedRelay(const QUrl &relay) {
    if (!relay.isValid())
        return false;
    if (relay.scheme() == QLatin1String("https"))
        return true;
    const QString host = relay.host();
    return relay.scheme() == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost"));
}

std::optional<PairingLink> PairingLink::parse(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("quelp") ||
        url.host() != QLatin1String("pair"))
        return std::nullopt;
    // The encoded form is needed here; decoding first would turn an escaped "&" into a separator.
    const QHash<QString, QString> items = queryItems(url.query(QUrl::FullyEncoded));
    if (items.value(QStringLiteral("v")) != QLatin1String("1"))
        return std::nullopt;
    if (!items.contains(QStringLiteral("r")))
        return std::nullopt;
    const QUrl relay(items.value(QStringLiteral("r")), QUrl::StrictMode);
    if (!isAllowedRelay(relay))
        return std::nullopt;
    const QString pairingID = items.value(QStringLiteral("p"));
    // Decoded only to check the length. The link keeps the id as text, because `keys` takes it in
    // that form.
    const std::optional<QByteArray> id = decodedOfLength(items, QStringLiteral("p"), 16);
    const std::optional<QByteArray> secret = decodedOfLength(items, QStringLiteral("s"), 32);
    if (!id || !secret)
        return std::nullopt;
    QString name = items.value(QStringLiteral("n")).trimmed();
    // A missing or blank name becomes "Computer".
    name = name.isEmpty() ? QStringLiteral("Computer") : firstCharacters(name, macNameLimit);
    return PairingLink{relay, pairingID, *secret, name};
}
