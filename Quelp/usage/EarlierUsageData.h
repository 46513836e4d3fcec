#pragma once

#include "Quelp/settings/Keychain.h"

#include <QString>

class Prefs;

// What earlier versions of the usage meter left behind: the settings "usagePlans" and
// "usageAlertTracker", the file "usage-plans.json" and the secret-store accounts
// "signin.claude" and "signin.chatgpt". Removed at every start of the meter; failures ignored.
namespace EarlierUsageData {

// Over the given settings, support folder and secret store.
void remove(Prefs &prefs, const QString &supportFolder, const Keychain::Backend &backend);

} // namespace EarlierUsageData
