#pragma once

#include "WimbleCore/phone/PairingState.h"
#include "WimbleCore/phone/PhoneRecord.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// What the connect-phone view shows, worked out from the phone service's published state, the
// configuration and the look, without any widget.
namespace ConnectPhonePresenter {

struct Input {
    QList<PhoneRecord> phones;
    PairingState pairing;
    bool playful = true;
    bool appStoreConfigured = false; // the companion app's store page is configured
    bool legacyOn = false;           // the older ntfy alerts are switched on for testing
    // Why the stored list of paired phones cannot be read (a sentence), or empty.
    QString listProblem;
};

// One row of the paired-phones list.
struct PhoneRow {
    QString pairingID;
    QString name;        // shown verbatim
    QString removeLabel; // the Remove button's accessible name
    bool operator==(const PhoneRow &) const = default;
};

enum class Area { gettingStarted, starting, showingCode, failed };

// The pairing area: one of four containers and what goes in it.
struct PairingArea {
    Area area = Area::gettingStarted;
    // gettingStarted
    std::optional<QString> connectedLine; // after a pairing, in the accent colour
    bool frog = false;                    // the happy dance above the connected line
    QString intro;                        // marked: "Add another phone:" or step 1
    bool firstSteps = false;              // the App Store row (when configured) and steps 2, 3
    bool appStoreRow = false;
    // showingCode
    QString codeText; // what the pairing QR code holds
    QString codeLife; // "This code works once, ... (until 12:15)..."
    // failed
    QString failure; // marked
    bool operator==(const PairingArea &) const = default;
};

struct Model {
    // The warning line over the list while the stored list cannot be read: the phones it holds
    // are missing from the rows, and the user should know why.
    std::optional<QString> listProblem;
    QList<PhoneRow> phones; // empty: the list is left out
    PairingArea pairing;
    bool phoneTest = false;
    bool legacyBlock = false;
    bool operator==(const Model &) const = default;
};

// A phone's name as shown: its name when present and not empty, otherwise "iPhone".
QString displayName(const PhoneRecord &phone);
// The clock time at which a code stops working, in the locale's short time format.
QString untilTime(const QDateTime &expires, const QLocale &locale);

Model present(const Input &input, const QLocale &locale = QLocale());

} // namespace ConnectPhonePresenter
