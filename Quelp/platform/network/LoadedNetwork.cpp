#include "Quelp/platform/network/LoadedNetwork.h"

#include <QTimer>

LoadedNetwork::LoadedNetwork(QString modulePath)
    : m_module(std::move(modulePath), NetworkModule::entryName,
               QStringLiteral("Quelp: no browser add-on port, phone alerts or update checks: ")) {}

// The library stays loaded: the network's code lives in it until the process ends.
LoadedNetwork::~LoadedNetwork() = default;

QString LoadedNetwork::besideProgram(const QString &programPath) {
    return ProgramModule::path(programPath, QLatin1String(NetworkModule::fileName));
}

Network *LoadedNetwork::loaded() const {
    return m_module.get();
}

QString LoadedNetwork::loadError() const {
    return m_module.error();
}

WebSocketListener *LoadedNetwork::makeWebSocketListener(WebSocketListener::Hooks hooks,
                                                        QObject *parent) {
    Network *network = loaded();
    return network ? network->makeWebSocketListener(std::move(hooks), parent) : nullptr;
}

quint64 LoadedNetwork::Client::send(const HTTPClientRequest &request, Done done) {
    if (Network *network = m_owner.loaded())
        return network->http().send(request, std::move(done));
    HTTPClientReply reply;
    reply.transportFailed = true;
    reply.failed = true;
    reply.errorText = m_owner.loadError();
    QTimer::singleShot(0, &m_context, [reply, done = std::move(done)] { done(reply); });
    return m_unsent++;
}

// Without the module no call left: there is nothing to abort, and its answer comes as said.
void LoadedNetwork::Client::abort(quint64 call) {
    if (Network *network = m_owner.m_module.madeSoFar())
        network->http().abort(call);
}
