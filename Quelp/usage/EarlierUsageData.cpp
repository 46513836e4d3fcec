#include "Quelp/usage/EarlierUsageData.h"

#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SecretsFile.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/AtomicFile.h"

#include <QFile>

namespace EarlierUsageData {

namespace {

const QStringList earlierAccounts{QStringLiteral("signin.claude"),
                                  QStringLiteral("signin.chatgpt")};

// The secrets file as its account map; nothing when it exists but cannot be read or decoded
// (such a file is left alone). A missing file is the empty map.
std::optional<Keychain::AccountMap> readSecretsFile(const QString &path) {
    const AtomicFile::ReadResult file = AtomicFile::read(path);
    if (file.status == AtomicFile::ReadStatus::Missing)
        return Keychain::AccountMap();
    if (!file.ok())
        return std::nullopt;
    return SecretsFile::decode(file.bytes);
}

void removeAccount(const Keychain::Backend &backend, const QString &account) {
    if (backend.kind == Keychain::Backend::Kind::keychain) {
        Keychain::keychainDelete(backend.value, account);
        return;
    }
    auto map = readSecretsFile(backend.value);
    // The file is written only when it held the account: every start comes here.
    if (!map || map->remove(account) == 0)
        return;
    Keychain::fileWrite(backend.value, *map);
}

} // namespace

void remove(Prefs &prefs, const QString &supportFolder, const Keychain::Backend &backend) {
    prefs.remove(Settings::usagePlans);
    prefs.remove(Settings::usageAlertTracker);
    QFile::remove(supportFolder + QStringLiteral("/usage-plans.json"));
    for (const QString &account : earlierAccounts)
        removeAccount(backend, account);
}

} // namespace EarlierUsageData
