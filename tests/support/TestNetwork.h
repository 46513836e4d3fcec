#pragma once

#include "Quelp/platform/network/backend/QtNetworkBackend.h"

// The real network, as the network module makes it, for the cases that meet real peers on
// loopback: one per test process, made on first use on the main thread and never deleted, so
// that its Qt objects are not torn down after the application object.
inline QtNetworkBackend &testNetwork() {
    static auto *network = new QtNetworkBackend;
    return *network;
}
