#include "Quelp/platform/secrets/LoadedSecrets.h"

#include "Quelp/platform/install/ProgramModule.h"
#include "Quelp/platform/secrets/SecretsModule.h"
#include "WimbleCore/base/Log.h"

LoadedSecrets::LoadedSecrets(QString modulePath) : m_path(std::move(modulePath)) {}

// The library stays loaded: the store's code lives in it until the process ends.
LoadedSecrets::~LoadedSecrets() = default;

QString LoadedSecrets::besideProgram(const QString &programPath) {
    return ProgramModule::path(programPath, QLatin1String(SecretsModule::fileName));
}

// Main thread only, as every call of the store.
SecretService *LoadedSecrets::store() {
    if (m_tried)
        return m_store.get();
    m_tried = true;
    if (const auto entry = reinterpret_cast<SecretsModule::Entry>(
            ProgramModule::entry(m_path, SecretsModule::entryName, &m_error)))
        m_store.reset(entry(&Log::line));
    else
        Log::line(QStringLiteral("Quelp: no keyring: ") + m_error);
    return m_store.get();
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
