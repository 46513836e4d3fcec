#pragma once

#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QString>
#include <optional>

// The welcome tour's own texts, in the frog's voice (`playful`) or the plain one, and the small
// rules that pick among them. Texts with **bold** marks say so; the rest are plain.
namespace TourTexts {

struct Heading {
    QString title;
    QString subtitle;
};
Heading alertsHeading(bool playful);
Heading browserHeading(bool playful);
Heading usageHeading(bool playful);

// The alerts card: its first line, and the line under it as the permission state gives it.
QString alertsTitle();
struct PermissionLine {
    QString text;        // marked
    bool orange = false; // switched off: the warning colour
    bool on = false;     // the "On" label instead of the "Turn on alerts" button

    bool operator==(const PermissionLine &) const = default;
};
// Undecided says Quelp is checking, allowed that alerts show; not allowed that no notification
// service answers, and what to do about it.
PermissionLine permissionLine(std::optional<bool> notificationsAllowed,
                              const DesktopSettingsGuide &guide);
inline const QString turnOnAlerts = QStringLiteral("Turn on alerts");
inline const QString alertsOn = QStringLiteral("On");
inline const QString alertsOnSpoken = QStringLiteral("Alerts are on");

inline const QString startAtLoginHint =
    QStringLiteral("Switch off if you'd rather open Quelp yourself");

QString desktopAppsTitle();
QString desktopAppsDetail();

QString phoneTitle();
// "With the Quelp iPhone app; no account needed.", and when alerts go to the phone only while
// the user is away, after how long.
QString phoneCaption(bool awayOnly, qint64 awayMinutes);

// The browser step.
QString browserQuestion();
QString noBrowserNote(bool playful);
QString chooseBrowserNote();

// The usage step's line above the explainer.
QString usageLead(bool playful);

} // namespace TourTexts
