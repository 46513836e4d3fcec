#pragma once

#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetupState.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <optional>

// The rules and texts that guide the user while a browser add-on is being connected.
namespace BrowserSetup {

// The Claude web chat's start page, opened when a fresh connection has no AI tab yet.
const QUrl &firstAISite();
// How long a pending connection may wait before the card shows what to check.
inline constexpr double patienceSeconds = 20.0;

BrowserSetupState state(bool connected, const std::optional<BrowserHello> &hello);

// A pending connection is finished by any hello that does not refuse site access.
bool finishes(bool pending, const BrowserHello &hello);
// ... and when it also counts no AI tab, the first AI site is opened.
bool shouldOpenAISite(bool pending, const BrowserHello &hello);

// More than patienceSeconds since `since` (exactly 20 s is not too long).
bool waitedTooLong(const std::optional<QDateTime> &since, const QDateTime &now);

// Texts with **bold** markers. `testBuild`: the app carries no signing team;
// `chromeStoreLink`: a Chrome Web Store link for the add-on is configured.
QStringList stillWaitingChecklist(BrowserKind browser, bool testBuild, bool chromeStoreLink);
QStringList clicks(BrowserKind browser, bool testBuild, bool chromeStoreLink);

} // namespace BrowserSetup
