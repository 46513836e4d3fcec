// What the routes decided, applied on the main thread: the reply or answer goes back to the
// peer, the contact is noted, and the signal goes to the alert pipeline or, for a hello, to the
// bookkeeping and the hello listener.
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/HelloListener.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/server/ServerTransport.h"
#include "Quelp/server/StatusReportSource.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/base/RoadTrace.h"
#include "WimbleCore/server/HTTPReply.h"

#include <QJsonArray>
#include <QPointer>

namespace {

template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

void LocalServer::answer(quint64 connection, const HTTPRequest &request) {
    RoadTrace::mark("main-thread");
    const HTTPRouteResult result = ServerRoutes::route(request, m_routeState);
    apply(result.contact, result.signal, std::nullopt);
    const QByteArray bytes = HTTPReply::bytes(result.status, result.body);
    QPointer<ServerTransport> transport(m_transport);
    auto reply = [transport, connection, bytes] {
        if (transport)
            QMetaObject::invokeMethod(
                transport, [transport, connection, bytes] { transport->reply(connection, bytes); },
                Qt::QueuedConnection);
    };
    // A signal that counted a message is answered once the count is on disk.
    if (m_services.alerts && !std::holds_alternative<std::monostate>(result.signal))
        m_services.alerts->whenCountsSaved(std::move(reply));
    else
        reply();
}

void LocalServer::messageArrived(quint64 socket, const QByteArray &content,
                                 const std::function<void()> &handled) {
    const MessageRouteResult result = ServerRoutes::message(content, m_routeState);
    apply(result.contact, result.signal, socket);
    if (result.answer)
        sendTo({socket}, *result.answer);
    handled();
}

void LocalServer::apply(const std::optional<ContactNoted> &contact, const RouteSignal &signal,
                        std::optional<quint64> socket) {
    if (contact)
        noteExtensionContact(contact->browser);
    AlertSignals *alerts = m_services.alerts;
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [alerts](const ClaudeCodeSignal &claude) {
                       if (alerts)
                           alerts->handleClaudeCode(claude);
                   },
                   [alerts](const BrowserEvent &event) {
                       if (alerts)
                           alerts->handleBrowser(event);
                   },
                   [this, socket](const BrowserHelloSignal &hello) { applyHello(hello, socket); },
               },
               signal);
}

void LocalServer::applyHello(const BrowserHelloSignal &hello, std::optional<quint64> socket) {
    // A hello on a socket makes the socket that browser's; a later one replaces it.
    if (socket) {
        m_socketBrowser.insert(*socket, hello.browser);
        refreshBrowsers();
    }
    storeHello(hello.browser, hello.hello);
    if (m_services.hellos)
        m_services.hellos->helloArrived(hello.browser, hello.hello);
}

QJsonObject LocalServer::configMessage() const {
    const Prefs *prefs = m_services.prefs;
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("config")},
        {QStringLiteral("pasteGuardEnabled"), prefs && prefs->pasteGuardEnabled()},
        {QStringLiteral("customWords"),
         QJsonArray::fromStringList(prefs ? prefs->customWords() : QStringList())},
    };
}

QByteArray LocalServer::statusJSON() const {
    return m_services.status ? m_services.status->statusJSON() : fallbackStatus();
}

// Without the full status report: the server's own part of it, in the same form.
QByteArray LocalServer::fallbackStatus() const {
    QStringList browsers = connectedBrowsers().values();
    browsers.sort();
    const QJsonObject report{
        {QStringLiteral("browserAddonConnected"), extensionConnected()},
        {QStringLiteral("browserAddonSockets"), openSockets()},
        {QStringLiteral("connectedBrowsers"), QJsonArray::fromStringList(browsers)},
    };
    JsonWriter::Style style;
    style.pretty = true;
    style.spaceBeforeColon = true;
    style.escapeSlashes = true;
    return JsonWriter::write(report, style);
}
