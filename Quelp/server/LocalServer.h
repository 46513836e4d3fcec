#pragma once

#include "Quelp/server/ConnectedBrowsers.h"
#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetup.h"
#include "WimbleCore/server/HTTPRequest.h"
#include "WimbleCore/server/ServerRoutes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class AlertSignals;
class HelloListener;
class Network;
class Prefs;
class QThread;
class ServerTransport;
class StatusReportSource;

// Where every outside signal enters Quelp: the browser add-ons and the Claude Code hook script.
// Plain HTTP/1.1 on one loopback port and WebSocket on another; the sockets run on the thread
// "quelp.server" (ServerTransport), everything else here on the main thread. What a request or
// message means is decided by ServerRoutes in the core; this object applies the result
// (LocalServerSignals.cpp) and keeps the browser bookkeeping (ConnectedBrowsers).
class LocalServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 defaultHTTPPort = 51789;
    static constexpr quint16 defaultWSPort = 51790;

    using Clock = std::function<QDateTime()>;
    using Scheduler = std::function<void(qint64 delayMs, std::function<void()> job)>;

    // What the server works with; each pointer may stay unset (what it would receive is then
    // dropped), and it must outlive the server.
    struct Services {
        AlertSignals *alerts = nullptr;       // Claude Code signals and browser events
        HelloListener *hellos = nullptr;      // every stored hello
        StatusReportSource *status = nullptr; // GET /status; unset: the server's own part
        Prefs *prefs = nullptr;               // the Paste Guard settings sent to the add-ons
        AddonOriginPolicy origins;            // which add-ons may connect
        Network *network = nullptr;           // the WebSocket side; unset: no WebSocket port
        Clock clock;         // the wall clock of the contact bookkeeping; default: now
        Scheduler scheduler; // the delayed re-checks; default: a timer on this thread
    };

    // The process-wide server on the two fixed ports, as the composition root registered it.
    static LocalServer &shared();

    LocalServer(quint16 httpPort, quint16 wsPort, Services services, QObject *parent = nullptr);
    ~LocalServer() override;

    // The two listeners that read this server themselves (the browser connector asks for the
    // stored hellos, the status report for the whole server), so they are built after it and
    // handed over before `start`.
    void setHelloListener(HelloListener *hellos) { m_services.hellos = hellos; }
    void setStatusSource(StatusReportSource *status) { m_services.status = status; }

    // Starts both listeners on 127.0.0.1, returning once both were tried; called once. There
    // is no stop.
    void start();
    // The same in steps, as the program starts: the HTTP listener in two halves, so that the
    // main thread goes on with the start-up while the server thread starts and binds
    // (`beginHTTP` returns at once, `awaitHTTP` once the listener was tried; `httpListening` is
    // read only after it), and the WebSocket one when asked, which returns at once
    // (`wsListening` turns true once it listens). The program opens the WebSocket port once its
    // tray icon is up, as loading the network costs more than the rest of the start-up.
    void beginHTTP();
    void awaitHTTP();
    void startWebSockets();
    bool httpListening() const { return m_httpListening; }
    bool wsListening() const { return m_wsListening; }
    quint16 httpPort() const { return m_httpPort; }
    quint16 wsPort() const { return m_wsPort; }

    // Published state.
    bool extensionConnected() const { return m_browsers.extensionConnected(); }
    QSet<QString> connectedBrowsers() const { return m_browsers.connected(); }
    std::optional<QDateTime> lastExtensionContact() const { return m_browsers.lastContact(); }
    QMap<QString, BrowserHello> browserHellos() const { return m_browserHellos; }
    // How many WebSocket connections are open, whether or not they said hello.
    int openSockets() const { return int(m_sockets.size()); }

    // The Paste Guard settings for the add-ons, built anew from Prefs on every use; sent to every
    // socket whenever Prefs reports a change to them.
    QJsonObject configMessage() const;
    // Sends a message to every open socket; broadcastConfig sends the config message.
    void broadcast(const QJsonObject &message);
    void broadcastConfig() { broadcast(configMessage()); }
    // Asks the add-on sockets of one browser to bring a tab forward; false when none said hello.
    bool focusTab(qint64 tabId, qint64 windowId, const QString &browser);
    BrowserSetupState setupState(BrowserKind browser) const;

    // Contact bookkeeping: any contact from an add-on, and working out the connected browsers.
    void noteExtensionContact(const std::optional<QString> &browser);
    void refreshBrowsers();

signals:
    void extensionConnectedChanged(bool connected);
    void connectedBrowsersChanged(const QSet<QString> &browsers);
    void lastExtensionContactChanged();
    void browserHellosChanged();
    void openSocketsChanged(int count);

private:
    // Hand-overs from the server thread, run on the main thread.
    void answer(quint64 connection, const HTTPRequest &request);
    void messageArrived(quint64 socket, const QByteArray &content,
                        const std::function<void()> &handled);
    void socketReady(quint64 socket);
    void socketGone(quint64 socket);
    void listenWebSockets(Qt::ConnectionType wait);

    // What a route asked for: the contact note first, then its signal.
    void apply(const std::optional<ContactNoted> &contact, const RouteSignal &signal,
               std::optional<quint64> socket);
    void applyHello(const BrowserHelloSignal &hello, std::optional<quint64> socket);
    QByteArray statusJSON() const;
    QByteArray fallbackStatus() const;
    QSet<QString> helloBrowsers() const;
    void publishBrowsers();
    void storeHello(const QString &browser, const BrowserHello &hello);
    void sendTo(const QList<quint64> &sockets, const QJsonObject &message);
    void after(qint64 delayMs, std::function<void()> job);
    void httpRecheck();
    void socketlessRecheck();
    QDateTime now() const;

    quint16 m_httpPort;
    quint16 m_wsPort;
    Services m_services;
    RouteState m_routeState;

    QThread *m_thread = nullptr;
    ServerTransport *m_transport = nullptr; // lives on m_thread
    bool m_started = false;
    bool m_wsStarted = false;
    bool m_httpListening = false;
    bool m_httpTried = false;
    bool m_wsListening = false;

    QMap<QString, BrowserHello> m_browserHellos;
    QHash<quint64, QString> m_socketBrowser;
    QSet<quint64> m_sockets;
    ConnectedBrowsers m_browsers;
    // One re-check of each kind is scheduled at a time, however many contacts come.
    bool m_httpRecheckPending = false;
    bool m_socketlessRecheckPending = false;
};
