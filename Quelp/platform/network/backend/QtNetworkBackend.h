#pragma once

#include "Quelp/platform/network/Network.h"

#include <memory>

class QtHTTPClient;

// The network over Qt's network libraries: what the network module makes, and what tests use
// directly.
class QtNetworkBackend : public Network {
public:
    QtNetworkBackend();
    ~QtNetworkBackend() override;

    // Made on the first call, on the calling thread, which must be the main thread.
    HTTPClient &http() override;
    WebSocketListener *makeWebSocketListener(WebSocketListener::Hooks hooks,
                                             QObject *parent) override;

private:
    std::unique_ptr<QtHTTPClient> m_http;
};
