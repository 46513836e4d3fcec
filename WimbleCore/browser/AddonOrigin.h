#pragma once

#include <QString>
#include <optional>

// Whether the Origin of a request to the local server belongs to one of Quelp's own browser
// add-ons, so that ordinary web pages are refused. No state, no platform service.
namespace AddonOrigin {

// The Chrome add-on identifier (32 letters "a" to "p", not part of a longer run of such
// letters, case-sensitive) found in the Chrome Web Store link of the configuration, or none.
std::optional<QString> chromeID(const std::optional<QString> &storeURL);

// True when the build carries no signing team: test builds accept any Chrome add-on.
bool anyChromeAddon(const std::optional<QString> &teamID);

// Safari add-on origins are always allowed; Chrome add-on origins are allowed when `anyChrome`
// is true, or when they name `chromeID` (trailing slashes ignored); everything else is
// refused. A build with a signing team that knows no Chrome add-on identifier refuses Chrome
// origins rather than trusting every installed extension, and logs once why.
bool isAllowed(const QString &origin, const std::optional<QString> &chromeID, bool anyChrome);

// The same, with the running app's signing team (absent or empty: none) in place of
// `anyChrome`.
bool isAllowedForTeam(const QString &origin, const std::optional<QString> &chromeID,
                      const std::optional<QString> &teamID);

// Lets a test see the one fail-closed log line again.
void resetFailClosedNoticeForTests();

} // namespace AddonOrigin
