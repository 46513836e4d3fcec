#pragma once

#include "WimbleCore/phone/PairingLink.h"
#include "WimbleCore/phone/PhoneAlert.h"
#include "WimbleCore/phone/PhonePrefs.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

// The bodies of the requests to the relay, the computer's and the phone app's. Every body is a
// flat map of texts. All but the one that creates a pairing carry a time stamp "ts" and a
// signature "sig" made with the pairing's signing key over a fixed list of texts:
//   status/unpair: verb, pairingId, ts
//   send/test:     verb, pairingId, ts, payload
//   register:      "register", pairingId, apnsToken, apnsEnv, nameEnc, ts
//   prefs:         "prefs", pairingId, ts, prefsEnc
namespace RelayRequest {

using Body = QMap<QString, QString>;

// Whole seconds since 1970 in decimal.
QString now();
QString timestamp(const QDateTime &at);

// "pairings": the id and the signing key; not signed.
Body createPairing(const PairingLink &link);
// "status" or "unpair".
Body simple(const QString &verb, const PairingLink &link, const QString &ts);
// "send", or "test" when test is true; nothing when the alert cannot be sealed.
std::optional<Body> send(const PairingLink &link, const PhoneAlert &alert, bool test,
                         const QString &ts);

// The phone app's side.
Body registerPhone(const PairingLink &link, const QString &apnsToken, const QString &apnsEnv,
                   const QString &phoneName, const QString &ts);
std::optional<Body> prefs(const PairingLink &link, const PhonePrefs &prefs, const QString &ts);

// The signed list of a body as the relay rebuilds it for a route; nothing for an unknown route or
// a body that lacks a signed key.
std::optional<QStringList> signedFields(const QString &route, const Body &body);

} // namespace RelayRequest
