/*
 * Builds the request bodies for the relay and the list of texts that each signature covers. A
 * builder fills in the plain and sealed fields, then signedBody has signedFields pick the texts
 * for that route and adds the signature. Because signedFields works from a route and a finished
 * body, the same function can rebuild the list on the receiving side. The caller supplies the time
 * stamp, normally from now().
 */
#include "WimbleCore/phone/RelayRequest.h"

#include <QJsonDocument>

namespace RelayRequest {
namespace {

const QString kPairingId = QStringLiteral("pairingId");
const QString kSigningKey = QStringLiteral("signingKey");
const QString kPayload = QStringLiteral("payload");
const QString kNameEnc = QStringLiteral("nameEnc");
const QString kPrefsEnc = QStringLiteral("prefsEnc");
const QString kApnsToken = QStringLiteral("apnsToken");
const QString kApnsEnv = QStringLiteral("apnsEnv");
const QString kTs = QStringLiteral("ts");
const QString kSig = QStringLiteral("sig");

// The keys a route's signature covers, in order; an empty name stands for the verb itself.
QStringList signedKeys(const QString &route) {
    // The order is fixed here because a Body is a map sorted by key and cannot carry one. It
    // differs between routes: the time stamp comes before the payload but after the other fields
    // of "register".
    if (route == QLatin1String("status") || route == QLatin1String("unpair"))
        return {QString(), kPairingId, kTs};
    if (route == QLatin1String("send") || route == QLatin1String("test"))
        return {QString(), kPairingId, kTs, kPayload};
    if (route == QLatin1String("register"))
        return {QString(), kPairingId, kApnsToken, kApnsEnv, kNameEnc, kTs};
    if (route == QLatin1String("prefs"))
        return {QString(), kPairingId, kTs, kPrefsEnc};
    return {};
}

Body signedBody(const QString &route, Body body, const PairingLink &link) {
    const std::optional<QStringList> fields = signedFields(route, body);
    // The signature goes in after the list is taken, and no route lists it, so it does not cover
    // itself.
    body.insert(kSig, RelayCrypto::sign(fields.value_or(QStringList()), link.keys().signing));
    return body;
}

} // namespace

QString timestamp(const QDateTime &at) {
    return QString::number(at.toSecsSinceEpoch());
}

QString now() {
    return timestamp(QDateTime::currentDateTimeUtc());
}

std::optional<QStringList> signedFields(const QString &route, const Body &body) {
    const QStringList keys = signedKeys(route);
    if (keys.isEmpty())
        return std::nullopt;
    QStringList fields;
    for (const QString &key : keys) {
        if (key.isEmpty()) {
            fields << route;
        } else {
            // A missing key is a failure, but a key with an empty text is present and is signed as
            // such.
            if (!body.contains(key))
                return std::nullopt;
            // For "status" with id "abc" and stamp "1700000000" the list is "status", "abc",
            // "1700000000".
            fields << body.value(key);
        }
    }
    return fields;
}

Body createPairing(const PairingLink &link) {
    // Only the signing key is put in the body; the encryption key stays with the two ends.
    return {{kPairingId, link.pairingID}, {kSigningKey, link.keys().signingKeyB64()}};
}

Body simple(const QString &verb, const PairingLink &link, const QString &ts) {
    // The verb is signed but not stored in the body, so a signature made for "status" does not fit
    // "unpair".
    return signedBody(verb, {{kPairingId, link.pairingID}, {kTs, ts}}, link);
}

std::optional<Body> send(const PairingLink &link, const PhoneAlert &alert, bool test,
                         const QString &ts) {
    const std::optional<QString> payload = alert.sealed(link.keys());
    if (!payload)
        return std::nullopt;
    // The flag changes only the verb, and through it the signature; the alert is sealed the same
    // way for both.
    const QString verb = test ? QStringLiteral("test") : QStringLiteral("send");
    return signedBody(verb, {{kPairingId, link.pairingID}, {kPayload, *payload}, {kTs, ts}}, link);
}

Body registerPhone(const PairingLink &link, const QString &apnsToken, const QString &apnsEnv,
                   const QString &phoneName, const QString &ts) {
    // A name that cannot be sealed is sent as an empty text, so registration does not depend on
    // it. The prefs request below gives up instead, as it has nothing else to deliver.
    const QString nameEnc =
        RelayCrypto::seal(phoneName.toUtf8(), link.keys().encryption).value_or(QString());
    return signedBody(QStringLiteral("register"),
                      {{kPairingId, link.pairingID},
                       {kApnsToken, apnsToken},
                       {kApnsEnv, apnsEnv},
                       {kNameEnc, nameEnc},
                       {kTs, ts}},
                      link);
}

std::optional<Body> prefs(const PairingLink &link, const PhonePrefs &value, const QString &ts) {
    const QByteArray json = QJsonDocument(value.toJson()).toJson(QJsonDocument::Compact);
    const std::optional<QString> prefsEnc = RelayCrypto::seal(json, link.keys().encryption);
    if (!prefsEnc)
        return std::nullopt;
    return signedBody(QStringLiteral("prefs"),
                      {{kPairingId, link.pairingID}, {kPrefsEnc, *prefsEnc}, {kTs, ts}}, link);
}

} // namespace RelayRequest
