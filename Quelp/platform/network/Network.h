#pragma once

#include "Quelp/platform/network/WebSocketListener.h"

class HTTPClient;

// The program's network: its HTTP(S) client and the WebSocket side of the local server, both
// built on Qt's network libraries, which only the network module loads (NetworkModule.h).
class Network {
public:
    virtual ~Network() = default;

    // The HTTP(S) client; main thread only.
    virtual HTTPClient &http() = 0;
    // A WebSocket listener on the calling thread, a child of `parent`; null when there is
    // none to be had. Callable from any thread.
    virtual WebSocketListener *makeWebSocketListener(WebSocketListener::Hooks hooks,
                                                     QObject *parent) = 0;
};
