#pragma once

#include <QString>
#include <optional>

// Whether the set-up of phone alerts through the relay is offered at all. The settings window's
// Alerts page and the tour's alerts step ask it each time they draw their phone section: when it
// is false they show the coming-soon note (PhoneComingSoon) instead.
namespace PhoneSetup {

// True when the companion app's store page is configured; otherwise true for a build without a
// signing team (test builds); otherwise true only while a phone is paired.
bool offered(const std::optional<QString> &appStoreURL, const std::optional<QString> &teamID,
             bool hasPairedPhone);

} // namespace PhoneSetup
