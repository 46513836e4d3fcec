#pragma once

#include "Quelp/platform/network/backend/QtNetworkBackend.h"

// The real network, as the network module makes it, for the cases that meet real peers on
// loopback: one per test process, made on first use on the main thread and kept to the end
// (its objects may not outlive the application object's end in order).
inline QtNetworkBackend &testNetwork() {
    static auto *network = new QtNetworkBackend;
    return *network;
}
