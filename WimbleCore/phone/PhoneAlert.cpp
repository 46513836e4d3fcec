/*
 * Turns an alert into compact JSON and seals it for the relay, and does the reverse on the phone's
 * side. Both directions use the encryption key of the pairing, and any failure on the way back,
 * from opening to a wrong field type, gives no alert.
 */
#include "WimbleCore/phone/PhoneAlert.h"

#include <QJsonDocument>
#include <cmath>

QJsonObject PhoneAlert::toJson() const {
    // Milliseconds become seconds: 1500 ms is written as 1.5.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("source"), source},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("sentAt"), static_cast<double>(sentAt.toMSecsSinceEpoch()) / 1000.0}};
}

QByteArray PhoneAlert::jsonBytes() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<PhoneAlert> PhoneAlert::fromJson(const QJsonObject &json) {
    const QJsonValue title = json.value(QStringLiteral("title")),
                     body = json.value(QStringLiteral("body")),
                     source = json.value(QStringLiteral("source")),
                     kind = json.value(QStringLiteral("kind")),
                     sentAt = json.value(QStringLiteral("sentAt"));
    // Types are checked, not converted: a number as the title rejects the alert.
    if (!title.isString() || !body.isString() || !source.isString() || !kind.isString() ||
        !sentAt.isDouble())
        return std::nullopt;
    const double seconds = sentAt.toDouble();
    // At the limit, 1e14 seconds is 1e17 milliseconds, which still fits in 64 bits, so the
    // rounding below cannot overflow.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return std::nullopt;
    // Rounding, not truncating, recovers the original millisecond when the fraction has no exact
    // binary form.
    const auto msecs = static_cast<qint64>(std::llround(seconds * 1000.0));
    return PhoneAlert{title.toString(), body.toString(), source.toString(), kind.toString(),
                      QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)};
}

std::optional<QString> PhoneAlert::sealed(const RelayCrypto::Keys &with) const {
    return RelayCrypto::seal(jsonBytes(), with.encryption);
}

std::optional<PhoneAlert> PhoneAlert::open(const QString &text, const RelayCrypto::Keys &with) {
    const std::optional<QByteArray> plain = RelayCrypto::open(text, with.encryption);
    if (!plain)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*plain);
    // Malformed JSON gives a null document, so it is turned away here along with arrays.
    if (!doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

bool PhoneAlert::operator==(const PhoneAlert &other) const {
    return title == other.title && body == other.body && source == other.source &&
           kind == other.kind && sentAt == other.sentAt;
}
