#pragma once

#include "Quelp/platform/install/ModuleInstance.h"
#include "Quelp/platform/network/HTTPClient.h"
#include "Quelp/platform/network/Network.h"
#include "Quelp/platform/network/NetworkModule.h"

#include <QObject>
#include <QString>

// The program's network: the network module's (NetworkModule.h), loaded the first time a
// request is sent or a WebSocket listener is asked for, from any thread. Without the module no
// request leaves (each answers as a transport failure), there is no WebSocket listener, and the
// log says once why.
class LoadedNetwork : public Network {
public:
    explicit LoadedNetwork(QString modulePath);
    ~LoadedNetwork() override;
    LoadedNetwork(const LoadedNetwork &) = delete;
    LoadedNetwork &operator=(const LoadedNetwork &) = delete;

    // The module's path for the program at this path.
    static QString besideProgram(const QString &programPath);

    HTTPClient &http() override { return m_http; }
    WebSocketListener *makeWebSocketListener(WebSocketListener::Hooks hooks,
                                             QObject *parent) override;

    // The module's network, loaded now if it was not yet; null when it cannot be loaded.
    Network *loaded() const;
    // Why the module could not be loaded; empty while it could (or was not tried).
    QString loadError() const;

private:
    // Sends through the module's client, loading the module on the first request.
    class Client : public HTTPClient {
    public:
        explicit Client(const LoadedNetwork &owner) : m_owner(owner) {}
        quint64 send(const HTTPClientRequest &request, Done done) override;
        void abort(quint64 call) override;

    private:
        const LoadedNetwork &m_owner;
        QObject m_context;    // for the answers of requests that could not leave
        quint64 m_unsent = 1; // their ids
    };

    ModuleInstance<NetworkModule::Entry> m_module;
    Client m_http{*this};
};
