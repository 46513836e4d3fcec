#pragma once

#include <QString>

// The two fixed explanations that the Alerts settings page prints under its switches.
namespace AlertRulesWording {

// Under the skip-when-looking switch.
inline const QString lookingExplanation = QStringLiteral(
    "Off: you're told every time. On: no \u201Cfinished\u201D alert when that chat's window or tab "
    "is in front and you've used your computer in the last 30 seconds. \u201CWaiting for you\u201D "
    "alerts always come.");

// Under the away-only switch.
inline const QString awayExplanation =
    QStringLiteral("Only for your phone. Alerts on this computer always show.");

} // namespace AlertRulesWording
