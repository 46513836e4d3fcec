#include "Quelp/shell/SingleInstance.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr int handOverTimeoutMs = 3000;

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
            if (socket->bytesAvailable() > 0)
                readRequest(socket);
        }
    });
}

SingleInstance::~SingleInstance() {
    m_server.close();
}

QString SingleInstance::runtimeFolder() {
    return AppPaths::runtime();
}

QString SingleInstance::socketPath() {
    return runtimeFolder() + QStringLiteral("/quelp.socket");
}

SingleInstance::Role SingleInstance::claim() {
    const QString folder = runtimeFolder();
    if (!AppPaths::isPrivateFolder(folder)) {
        Log::line(QStringLiteral(
            "Quelp: no private runtime folder; not checking for another running Quelp"));
        return Role::unavailable;
    }
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/quelp.lock"));
    if (m_lock->tryLock(0)) {
        listen();
        return Role::first;
    }
    m_lock.reset();
    if (!tellRunningInstance(InstanceRequests::line(InstanceRequest::reopen)))
        Log::line(QStringLiteral("Quelp: another Quelp is running but did not answer"));
    return Role::second;
}

// The running instance may still be between taking the lock and listening: retry for a while.
SingleInstance::Delivery SingleInstance::ask(InstanceRequest request) {
    const QString folder = runtimeFolder();
    if (!AppPaths::isPrivateFolder(folder))
        return Delivery::notRunning;
    // A free lock means no Quelp runs; it is let go at once, so a start right after is the
    // first one.
    QLockFile probe(folder + QStringLiteral("/quelp.lock"));
    if (probe.tryLock(0)) {
        probe.unlock();
        return Delivery::notRunning;
    }
    return tellRunningInstance(InstanceRequests::line(request)) ? Delivery::delivered
                                                                : Delivery::noAnswer;
}

bool SingleInstance::tellRunningInstance(const QByteArray &line) {
    QDeadlineTimer deadline(handOverTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(line);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(500);
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::listen() {
    // The lock is ours, so a socket file left behind is a dead instance's.
    QLocalServer::removeServer(socketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath()))
        Log::line(QStringLiteral("Quelp: couldn't listen for another start (") +
                  m_server.errorString() + QLatin1Char(')'));
}

void SingleInstance::readRequest(QLocalSocket *socket) {
    while (socket->canReadLine()) {
        const std::optional<InstanceRequest> request = InstanceRequests::parse(socket->readLine());
        if (request == InstanceRequest::reopen)
            emit reopened();
        else if (request)
            emit requested(*request);
    }
}
