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

// Under the away-only switch while it is on and the desktop does not say when the user last
// used the computer.
inline const QString awayUnknownExplanation = QStringLiteral(
    "This desktop doesn't tell Quelp when you last used your computer, so alerts go to your "
    "phone whether you're away or not.");

} // namespace AlertRulesWording
