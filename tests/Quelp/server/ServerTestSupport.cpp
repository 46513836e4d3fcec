/*
 * Runs the outside programs and raw sockets that the server tests use as clients, and sets up the
 * server they talk to. A Peer gathers a child process's output in one buffer, which is read either
 * whole after the process ends, as curl() does, or as JSON lines while it runs. The waiting is
 * done in TestEnv::waitFor(), because the server under test lives in the same process. The fixture
 * chooses ports and resets preferences first, and only then builds a server from its services.
 */
#include "tests/Quelp/server/ServerTestSupport.h"

#include "Quelp/settings/Prefs.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QDir>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <sys/socket.h>

Peer::Peer(const QString &program, const QStringList &args) {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { out_ += process_.readAllStandardOutput(); });
    process_.start(program, args);
    process_.waitForStarted(10000);
}

// Closing the input lets a program that reads to the end of its input leave by itself; only one
// still running after 3 seconds is killed.
Peer::~Peer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel();
        if (!finish(3000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

void Peer::write(const QByteArray &bytes) {
    process_.write(bytes);
}
void Peer::closeInput() {
    process_.closeWriteChannel();
}

// Returns false on a timeout and leaves the program running. The output is drained either way, as
// the last bytes may not have been collected yet.
bool Peer::finish(int timeoutMs) {
    const bool done =
        TestEnv::waitFor([this] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    out_ += process_.readAllStandardOutput();
    return done;
}

QList<QJsonObject> Peer::events() {
    out_ += process_.readAllStandardOutput();
    QList<QJsonObject> result;
    // The whole output is parsed again on each call. A last line that has arrived only in part
    // gives an empty object for now, and is read properly once the rest is in the buffer.
    for (const QByteArray &line : out_.split('\n'))
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}

QJsonObject Peer::waitForEvent(const std::function<bool(const QJsonObject &)> &match,
                               int timeoutMs) {
    QJsonObject found;
    TestEnv::waitFor(
        [&] {
            // Searches from the first event on, so one that came before the call is found too. On
            // a timeout the result is an empty object.
            for (const QJsonObject &event : events())
                if (match(event)) {
                    found = event;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

QList<QJsonObject> Peer::eventsOf(const QString &name, const QString &event) {
    QList<QJsonObject> result;
    for (const QJsonObject &e : events())
        if (e.value("name").toString() == name && e.value("event").toString() == event)
            result.append(e);
    return result;
}

std::unique_ptr<Peer> wsPeer() {
    return std::make_unique<Peer>(
        QStringLiteral("node"),
        QStringList{TestEnv::sourceDir() + "/tests/Quelp/server/ws-peer.js"});
}

CurlResult curl(const QStringList &args, const QByteArray &input) {
    Peer peer(QStringLiteral("curl"), QStringList{"-sS", "--max-time", "10"} + args);
    if (!input.isEmpty())
        peer.write(input);
    // Closed even without input, so that a curl told to read standard input does not wait for
    // more.
    peer.closeInput();
    peer.finish();
    return {peer.exitCode(), peer.out()};
}

QByteArray collectReply(quint16 port, const QList<QByteArray> &pieces, bool halfClose,
                        int pauseMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!TestEnv::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return "(no connection)";
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        // Flushing after each piece and then pausing keeps the pieces apart, so that the server
        // can meet them in separate reads.
        socket.flush();
        TestEnv::waitFor([] { return false; }, pauseMs);
    }
    // Done on the descriptor, because only the sending side may close; the reply still has to come
    // in.
    if (halfClose)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    TestEnv::waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
    received += socket.readAll();
    return received;
}

QByteArray handshakeStatus(quint16 port, const QByteArray &extraHeaders) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The socket is still connecting here; Qt keeps the bytes and sends them once it is connected.
    // Each extra header must bring its own line end, as the last one added here closes the head.
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                 extraHeaders + "\r\n");
    QByteArray received;
    TestEnv::waitFor([&] {
        received += socket.readAll();
        return received.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
    });
    return received.left(received.indexOf("\r\n"));
}

int openFileDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

void ServerTest::SetUp() {
    // Never the program's own ports, so a running Quelp is left alone.
    const auto port = [](const char *variable, quint16 taken) {
        const quint16 fromEnv = quint16(qEnvironmentVariableIntValue(variable));
        quint16 chosen = fromEnv;
        // An unset variable gives 0, which is replaced by a free port. The same happens to a port
        // already chosen for the other listener.
        while (!chosen || chosen == taken || chosen == LocalServer::defaultHTTPPort ||
               chosen == LocalServer::defaultWSPort)
            chosen = TestEnv::freePort();
        return chosen;
    };
    httpPort = port("QUELP_TEST_HTTP_PORT", 0);
    wsPort = port("QUELP_TEST_WS_PORT", httpPort);
    // These preferences are shared by the tests, so values from an earlier one are put back here.
    programPrefs().setPasteGuardEnabled(true);
    programPrefs().setCustomWords({});
    services.alerts = &sink;
    services.hellos = &sink;
    services.prefs = &programPrefs();
}

void ServerTest::startServer(bool start) {
    // Set for each server built, so a test that changes the services still gets the test network.
    services.network = &testNetwork();
    server = std::make_unique<LocalServer>(httpPort, wsPort, services);
    if (start) {
        server->start();
        ASSERT_TRUE(server->httpListening());
        ASSERT_TRUE(server->wsListening());
    }
}

void ServerTest::TearDown() {
    server.reset();
}

QString ServerTest::url(const QString &path) const {
    // The path goes in last, so a percent sign and digit inside it are not taken for a place to
    // fill.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(httpPort).arg(path);
}
