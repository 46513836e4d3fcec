#pragma once

#include "WimbleCore/phone/RelayCrypto.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One alert as the phone shows it, sealed end to end for the relay.
struct PhoneAlert {
    QString title;
    QString body;
    QString source; // an AlertSource wire name, "test", or a short word such as "usage_claude"
    QString kind;   // "done", "needs_you" or "test"
    QDateTime sentAt;

    // "sentAt" travels as seconds since 1970, a number that may carry a fraction.
    QJsonObject toJson() const;
    QByteArray jsonBytes() const;
    // All five keys are required; others are ignored.
    static std::optional<PhoneAlert> fromJson(const QJsonObject &json);

    std::optional<QString> sealed(const RelayCrypto::Keys &with) const;
    // The phone app's side: the alert from a sealed text.
    static std::optional<PhoneAlert> open(const QString &text, const RelayCrypto::Keys &with);

    bool operator==(const PhoneAlert &other) const;
};
