#pragma once

#include "WimbleCore/phone/PairingLink.h"

#include <QDateTime>
#include <QString>

// Where the pairing of a new phone stands, as the connect-phone view shows it.
struct PairingState {
    enum class Case {
        showingCode, // the code is registered with the relay; show `link` until `expires`
        connected,   // a phone has just been paired; `text` is its name
        failed,      // `text` is the sentence to show
        idle,
        starting, // a code was made and is being registered with the relay
    };

    Case state = Case::idle;
    PairingLink link;  // showingCode only
    QDateTime expires; // showingCode only
    QString text;      // connected and failed

    static PairingState idle() { return {}; }
    static PairingState starting() { return {Case::starting, {}, {}, {}}; }
    static PairingState showingCode(const PairingLink &link, const QDateTime &expires) {
        return {Case::showingCode, link, expires, {}};
    }
    static PairingState connected(const QString &name) { return {Case::connected, {}, {}, name}; }
    static PairingState failed(const QString &text) { return {Case::failed, {}, {}, text}; }

    bool operator==(const PairingState &) const = default;
};
