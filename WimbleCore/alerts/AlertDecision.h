#pragma once

#include <QString>

// The policy's answer for one alert. The reason goes into the log line and the alert records.
struct AlertDecision {
    bool mac = false;
    bool phone = false;
    QString reason;

    bool operator==(const AlertDecision &) const = default;
};
