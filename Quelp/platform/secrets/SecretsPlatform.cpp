#include "Quelp/platform/secrets/SecretService.h"

#include <cstdio>
#include <cstdlib>

namespace {
SecretService *registered = nullptr;
} // namespace

namespace Secrets {

// Reaching for the store before the composition root set it is a wiring fault, as with every
// registered service.
SecretService &platform() {
    if (!registered) {
        std::fprintf(stderr, "Quelp: no secret store was registered\n");
        std::abort();
    }
    return *registered;
}

void setPlatform(SecretService *service) {
    registered = service;
}

} // namespace Secrets
