#include "Quelp/platform/secrets/LoadedSecrets.h"

#include "WimbleCore/base/Log.h"

LoadedSecrets::LoadedSecrets(QString modulePath)
    : m_module(std::move(modulePath), SecretsModule::entryName,
               QStringLiteral("Quelp: no keyring: ")) {}

// The library stays loaded: the store's code lives in it until the process ends.
LoadedSecrets::~LoadedSecrets() = default;

QString LoadedSecrets::besideProgram(const QString &programPath) {
    return ProgramModule::path(programPath, QLatin1String(SecretsModule::fileName));
}

// The store writes its lines to the program's log.
SecretService *LoadedSecrets::store() {
    return m_module.get(&Log::line);
}

SecretLookup LoadedSecrets::lookup(const QString &service, const QString &account) {
    SecretService *keyring = store();
    return keyring ? keyring->lookup(service, account) : SecretLookup{};
}

bool LoadedSecrets::write(const QString &service, const QString &account, const QByteArray &bytes) {
    SecretService *keyring = store();
    return keyring && keyring->write(service, account, bytes);
}

void LoadedSecrets::remove(const QString &service, const QString &account) {
    if (SecretService *keyring = store())
        keyring->remove(service, account);
}
