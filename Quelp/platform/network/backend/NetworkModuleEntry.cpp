// The one function the network module exports (see Quelp/platform/network/NetworkModule.h).
#include "Quelp/platform/network/NetworkModule.h"
#include "Quelp/platform/network/backend/QtNetworkBackend.h"

extern "C" Q_DECL_EXPORT Network *quelpMakeNetwork1() {
    return new QtNetworkBackend;
}
