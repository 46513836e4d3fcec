#pragma once

#include "WimbleCore/phone/PairingLink.h"
#include "WimbleCore/phone/PhonePrefs.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// One paired phone as the computer keeps it (in the secret store, account "phones"): the
// pairing's id, secret, relay and the computer's name from the code, when it was paired, and
// what the phone last reported of itself through the relay.
struct PhoneRecord {
    QString pairingID;
    QByteArray secret; // 32 bytes
    QUrl relay;        // every call for this phone goes here, whatever the configuration says later
    QString macName;
    QDateTime createdAt;
    std::optional<QString> name;
    std::optional<PhonePrefs> prefs;

    // The link every relay call of this phone is built from.
    PairingLink link() const { return {relay, pairingID, secret, macName}; }

    // Stored form: "secret" in standard Base64 with padding, "createdAt" as
    // 2025-01-31T17:04:09Z, "name" and "prefs" left out when absent.
    QJsonObject toJson() const;
    static std::optional<PhoneRecord> fromJson(const QJsonValue &json);

    // The whole list: one array, failing as a whole on any bad entry.
    static QJsonArray listToJson(const QList<PhoneRecord> &phones);
    static std::optional<QList<PhoneRecord>> listFromJson(const QJsonValue &json);

    bool operator==(const PhoneRecord &) const = default;
};
