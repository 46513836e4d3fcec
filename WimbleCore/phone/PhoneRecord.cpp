/*
 * Converts paired phones between memory and their stored JSON, singly or as a list. Reading is
 * strict at each level: a bad field rejects its phone, and a bad phone rejects the list, so the
 * caller sees a failure instead of a list with a phone silently gone. The phone's own choices are
 * nested as an object that PhonePrefs reads and writes.
 */
#include "WimbleCore/phone/PhoneRecord.h"

#include "WimbleCore/base/InternetDate.h"

namespace {

// A key that is not there reads as undefined, and an explicit null counts the same, so both mean
// that the phone has not reported the value.
bool absent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

} // namespace

QJsonObject PhoneRecord::toJson() const {
    QJsonObject json{{QStringLiteral("pairingID"), pairingID},
                     {QStringLiteral("secret"), QString::fromLatin1(secret.toBase64())},
                     {QStringLiteral("relay"), relay.toString(QUrl::FullyEncoded)},
                     {QStringLiteral("macName"), macName},
                     {QStringLiteral("createdAt"), InternetDate::text(createdAt)}};
    if (name)
        json.insert(QStringLiteral("name"), *name);
    if (prefs)
        json.insert(QStringLiteral("prefs"), prefs->toJson());
    return json;
}

std::optional<PhoneRecord> PhoneRecord::fromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    const QJsonValue id = json.value(QStringLiteral("pairingID")),
                     secret = json.value(QStringLiteral("secret")),
                     relay = json.value(QStringLiteral("relay")),
                     macName = json.value(QStringLiteral("macName")),
                     created = json.value(QStringLiteral("createdAt")),
                     name = json.value(QStringLiteral("name")),
                     prefs = json.value(QStringLiteral("prefs"));
    if (!id.isString() || !secret.isString() || !relay.isString() || !macName.isString() ||
        !created.isString())
        return std::nullopt;
    // Without the abort option Qt skips illegal characters and would return a different secret
    // instead of a failure.
    const auto secretBytes = QByteArray::fromBase64Encoding(
        secret.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QUrl relayURL(relay.toString(), QUrl::StrictMode);
    const std::optional<QDateTime> createdAt = InternetDate::fromUtcText(created.toString());
    // A text without a scheme, such as "relay.example/x", can be a valid URL but is relative, and
    // no request could be addressed with it.
    if (!secretBytes || !relayURL.isValid() || relayURL.isRelative() || !createdAt)
        return std::nullopt;
    // The values are matched to the fields by position, so this list must follow the order of
    // declaration in the struct. The two empty braces are name and prefs.
    PhoneRecord record{
        id.toString(), secretBytes.decoded, relayURL, macName.toString(), *createdAt, {}, {}};
    if (name.isString())
        record.name = name.toString();
    else if (!absent(name))
        return std::nullopt;
    if (prefs.isObject()) {
        // Choices that are present but unreadable fail the phone; treating them as absent would
        // hide the damage.
        record.prefs = PhonePrefs::fromJson(prefs.toObject());
        if (!record.prefs)
            return std::nullopt;
    } else if (!absent(prefs)) {
        return std::nullopt;
    }
    return record;
}

QJsonArray PhoneRecord::listToJson(const QList<PhoneRecord> &phones) {
    QJsonArray array;
    for (const PhoneRecord &phone : phones)
        array.append(phone.toJson());
    return array;
}

// An empty array gives an empty list, which is a success and differs from the nothing returned for
// a bad one.
std::optional<QList<PhoneRecord>> PhoneRecord::listFromJson(const QJsonValue &json) {
    if (!json.isArray())
        return std::nullopt;
    QList<PhoneRecord> phones;
    for (const QJsonValue &entry : json.toArray()) {
        std::optional<PhoneRecord> phone = fromJson(entry);
        if (!phone)
            return std::nullopt;
        phones.append(*phone);
    }
    return phones;
}
