#include "Quelp/shell/SingleInstance.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int handOverTimeoutMs = 3000;

QString lockPath(const QString &folder) {
    return folder + QStringLiteral("/quelp.lock");
}

// The open lock file when this process now holds its lock, else -1: taken by a running Quelp,
// or the file cannot be opened. The file itself stays when the lock is let go: removing it
// would let a start that opened it just before lock a file nobody else sees any more. Not
// handed to the programs Quelp starts, which would otherwise keep the lock after it ended.
int takeLock(const QString &folder) {
    const QByteArray path = QFile::encodeName(lockPath(folder));
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    int locked = 0;
    do
        locked = ::flock(file, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

// The holder, as QLockFile writes it (process id, program, host): an earlier Quelp, which took
// the same file through QLockFile, then sees a live holder as running and a dead one's lock as
// stale, rather than waiting for the file to age. Written, never synced: it is only a hint.
void sayWhoHolds(int file) {
    const QByteArray holder =
        QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
        QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(file, 0) == 0)
        (void)!::pwrite(file, holder.constData(), size_t(holder.size()), 0);
}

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
    if (m_lockFile >= 0)
        ::close(m_lockFile);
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
    m_lockFile = takeLock(folder);
    if (m_lockFile >= 0) {
        sayWhoHolds(m_lockFile);
        listen();
        return Role::first;
    }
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
    if (const int probe = takeLock(folder); probe >= 0) {
        ::close(probe);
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
