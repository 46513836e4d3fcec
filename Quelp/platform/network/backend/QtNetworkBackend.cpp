/*
 * Makes the Qt implementations of the HTTP client and the WebSocket listener on request.
 */
#include "Quelp/platform/network/backend/QtNetworkBackend.h"

#include "Quelp/platform/network/backend/QtHTTPClient.h"
#include "Quelp/platform/network/backend/QtWebSocketListener.h"

QtNetworkBackend::QtNetworkBackend() = default;
QtNetworkBackend::~QtNetworkBackend() = default;

HTTPClient &QtNetworkBackend::http() {
    // Made on first use, so the client belongs to the thread of the first call; later calls return
    // the same one.
    if (!m_http)
        m_http = std::make_unique<QtHTTPClient>();
    return *m_http;
}

WebSocketListener *QtNetworkBackend::makeWebSocketListener(WebSocketListener::Hooks hooks,
                                                           QObject *parent) {
    return new QtWebSocketListener(std::move(hooks), parent);
}
