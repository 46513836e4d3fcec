#pragma once

#include "WimbleCore/phone/RelayCrypto.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Everything the phone app needs to join a pairing: the relay, the pairing id, the shared
// 32-byte secret and the computer's name. Its text form, shown as a QR code, is
//   quelp://pair?v=1&r=<relay>&p=<id>&s=<secret>&n=<name>
struct PairingLink {
    QUrl relay;
    QString pairingID; // base64url of 16 random bytes, 22 characters
    QByteArray secret; // 32 random bytes
    QString macName;

    // A new link with a fresh id and secret.
    static PairingLink make(const QUrl &relay, const QString &macName);

    // The text form; empty when none can be formed.
    QString url() const;
    // The phone app's reader; nothing for any defect.
    static std::optional<PairingLink> parse(const QString &text);

    RelayCrypto::Keys keys() const { return RelayCrypto::keys(secret, pairingID); }

    // The relay rule of the link: https, or plain http only to 127.0.0.1 or localhost (so that a
    // signing key never travels in the clear to anywhere but this computer).
    static bool isAllowedRelay(const QUrl &relay);

    bool operator==(const PairingLink &) const = default;
};
