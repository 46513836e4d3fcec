#pragma once

#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/HelloListener.h"
#include "Quelp/server/LocalServer.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// What the server handed on, in order.
struct RecordingSink : AlertSignals, HelloListener {
    QList<ClaudeCodeSignal> claude;
    QList<BrowserEvent> browser;
    QList<QPair<QString, BrowserHello>> hellos;

    void handleClaudeCode(const ClaudeCodeSignal &signal) override { claude.append(signal); }
    void handleBrowser(const BrowserEvent &event) override { browser.append(event); }
    void handleDesktop(const DesktopObservation &) override {}
    void helloArrived(const QString &name, const BrowserHello &hello) override {
        hellos.append({name, hello});
    }
};

// A child process run while the event loop keeps turning, so the server under test (whose
// routes run on this thread) can answer it.
class Peer {
public:
    Peer(const QString &program, const QStringList &args);
    ~Peer();
    void write(const QByteArray &bytes);
    void closeInput();
    // Waits for the process to end; false on time-out.
    bool finish(int timeoutMs = 15000);
    QByteArray out() const { return out_; }
    QByteArray err() const { return process_.readAllStandardError(); }
    int exitCode() const { return process_.exitCode(); }

    // Lines of standard output read as JSON objects (the WebSocket peer's report).
    QList<QJsonObject> events();
    // Waits until an event matches; gives it, or an empty object on time-out.
    QJsonObject waitForEvent(const std::function<bool(const QJsonObject &)> &match,
                             int timeoutMs = 10000);
    // The events of one socket name with the given "event" value.
    QList<QJsonObject> eventsOf(const QString &name, const QString &event);

private:
    mutable QProcess process_;
    QByteArray out_;
};

// The ws package driven through ws-peer.js.
std::unique_ptr<Peer> wsPeer();
// curl with the given arguments, run to completion.
struct CurlResult {
    int exitCode = -1;
    QByteArray out;
};
CurlResult curl(const QStringList &args, const QByteArray &input = {});

// A raw TCP client on this thread, for requests sent in pieces.
QByteArray collectReply(quint16 port, const QList<QByteArray> &pieces, bool halfClose = false,
                        int pauseMs = 50);

// The status line of the answer to a WebSocket handshake carrying `extraHeaders`.
QByteArray handshakeStatus(quint16 port, const QByteArray &extraHeaders);

// Open file descriptors of this process.
int openFileDescriptors();

// A LocalServer on two free ports (or QUELP_TEST_HTTP_PORT / QUELP_TEST_WS_PORT), with a
// recording sink, started.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the server with `services` and starts it; tests that need another origin policy
    // or clock change `services` and call it themselves.
    void startServer(bool start = true);
    QString url(const QString &path) const;

    quint16 httpPort = 0;
    quint16 wsPort = 0;
    RecordingSink sink;
    LocalServer::Services services;
    std::unique_ptr<LocalServer> server;
};
