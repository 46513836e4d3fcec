// The one function the keyring module exports (see Quelp/platform/secrets/SecretsModule.h).
#include "Quelp/platform/secrets/SecretsModule.h"
#include "Quelp/platform/secrets/backend/KeyringSecrets.h"

extern "C" Q_DECL_EXPORT SecretService *quelpMakeSecrets1(SecretsModule::LogLine log) {
    return new KeyringSecrets(log);
}
