#pragma once

#include <QString>
#include <QtGlobal>

// The alert settings that the policy reads, as one value. Never stored: the settings store
// builds a fresh one for every alert, so a changed setting counts from the next alert on.
// Built with no arguments it holds the defaults; designated initialisers set any field.
struct AlertRules {
    bool doneEnabled = true;
    bool needsYouEnabled = true;
    bool phoneEnabled = false;
    // Only whether it is blank matters to the policy.
    QString phoneTopic;
    bool quietHoursEnabled = false;
    qint64 quietStart = 1320; // minutes after midnight (22:00)
    qint64 quietEnd = 420;    // minutes after midnight (07:00), exclusive
    bool awayOnly = true;
    qint64 awayMinutes = 2;
    bool skipWhenLooking = false;

    bool operator==(const AlertRules &) const = default;
};
