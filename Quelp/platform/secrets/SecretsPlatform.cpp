#include "Quelp/platform/secrets/KeyringSecrets.h"

namespace {
SecretService *replacement = nullptr;
} // namespace

namespace Secrets {

SecretService &platform() {
    if (replacement)
        return *replacement;
    static KeyringSecrets keyring;
    return keyring;
}

void setPlatform(SecretService *service) {
    replacement = service;
}

} // namespace Secrets
