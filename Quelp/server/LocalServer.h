#pragma once

#include "Quelp/server/ConnectedBrowsers.h"
#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetup.h"
#include "WimbleCore/server/HTTPRequest.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class QThread;
class ServerTransport;
class SignalSink;
class StatusReportSource;

// Where every outside signal enters Quelp: the browser add-ons and the Claude Code hook script.
// Plain HTTP/1.1 on one loopback port and WebSocket on another; the sockets run on the thread
// "quelp.server", everything else here on the main thread. Routes and messages are in
// LocalServerRoutes.cpp, the browser bookkeeping in ConnectedBrowsers.
class LocalServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 defaultHTTPPort = 51789;
    static constexpr quint16 defaultWSPort = 51790;

    // The process-wide server on the two fixed ports, created on first use, kept until exit.
    static LocalServer &shared();
    // True when the app carries no signing team: then any Chrome add-on may connect.
    static bool anyChromeAddon();

    LocalServer(quint16 httpPort, quint16 wsPort, QObject *parent = nullptr);
    ~LocalServer() override;

    // Collaborators, plugged in by the composition root (or a test) before `start`.
    void setSignalSink(SignalSink *sink) { sink_ = sink; }
    void setStatusSource(StatusReportSource *source) { status_ = source; }
    // The store link that names our Chrome add-on and whether any Chrome add-on is let in; by
    // default the build configuration's "ChromeWebStoreURL" and `anyChromeAddon`. Fixed once
    // `start` has run.
    void setOriginPolicy(const std::optional<QString> &chromeStoreURL, bool anyChrome);
    // The wall clock and the delayed jobs of the contact re-checks; tests pass their own.
    using Clock = std::function<QDateTime()>;
    using Scheduler = std::function<void(qint64 delayMs, std::function<void()> job)>;
    void setTiming(Clock clock, Scheduler scheduler);

    // Starts both listeners on 127.0.0.1; called once. There is no stop.
    void start();
    bool httpListening() const { return httpListening_; }
    bool wsListening() const { return wsListening_; }
    quint16 httpPort() const { return httpPort_; }
    quint16 wsPort() const { return wsPort_; }

    // Published state.
    bool extensionConnected() const { return browsers_.extensionConnected(); }
    QSet<QString> connectedBrowsers() const { return browsers_.connected(); }
    std::optional<QDateTime> lastExtensionContact() const { return browsers_.lastContact(); }
    QMap<QString, BrowserHello> browserHellos() const { return browserHellos_; }
    // How many WebSocket connections are open, whether or not they said hello.
    int openSockets() const { return int(sockets_.size()); }

    struct Reply {
        int status = 200;
        QByteArray body;
    };
    // The answer to one request, and the handling of one WebSocket message.
    Reply route(const HTTPRequest &request);
    void handleWS(const QJsonObject &message, quint64 socket);

    // The Paste Guard settings for the add-ons, built anew from Prefs on every use; sent to every
    // socket whenever Prefs reports a change to them.
    QJsonObject configMessage() const;
    // configMessage with "ok": true, as compact JSON: the answer to HTTP events and hellos.
    QByteArray configJSON() const;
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
    void socketReady(quint64 socket);
    void socketGone(quint64 socket);

    bool originAllowed(const QString &origin) const;
    bool hostAllowed(const HTTPRequest &request) const;
    QByteArray fallbackStatus() const;
    QSet<QString> helloBrowsers() const;
    void publishBrowsers();
    void storeHello(const QString &browser, const BrowserHello &hello);
    void sendTo(const QList<quint64> &sockets, const QJsonObject &message);
    void after(qint64 delayMs, std::function<void()> job);
    QDateTime now() const;

    quint16 httpPort_;
    quint16 wsPort_;
    SignalSink *sink_ = nullptr;
    StatusReportSource *status_ = nullptr;
    std::optional<QString> chromeStoreURL_;
    bool anyChrome_;
    Clock clock_;
    Scheduler scheduler_;

    QThread *thread_ = nullptr;
    ServerTransport *transport_ = nullptr; // lives on thread_
    bool started_ = false;
    bool httpListening_ = false;
    bool wsListening_ = false;

    QMap<QString, BrowserHello> browserHellos_;
    QHash<quint64, QString> socketBrowser_;
    QSet<quint64> sockets_;
    ConnectedBrowsers browsers_;
};
