#pragma once

#include "Quelp/platform/install/ModuleInstance.h"
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/platform/secrets/SecretsModule.h"

// The program's secret store: the keyring module's (SecretsModule.h), loaded the first time a
// secret is read, written or removed. Without the module the store does not answer (reads fail,
// writes are refused) and the log says once why.
class LoadedSecrets : public SecretService {
public:
    explicit LoadedSecrets(QString modulePath);
    ~LoadedSecrets() override;

    // The module's path for the program at this path.
    static QString besideProgram(const QString &programPath);

    SecretLookup lookup(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &bytes) override;
    void remove(const QString &service, const QString &account) override;

    // The module's store, loaded now if it was not yet; null when the module cannot be loaded.
    SecretService *store();
    // Why the module could not be loaded; empty while it could (or was not tried).
    QString loadError() const { return m_module.error(); }

private:
    ModuleInstance<SecretsModule::Entry> m_module;
};
