#include "Quelp/shell/SingleInstance.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int handOverTimeoutMs = 3000;
constexpr qsizetype maxPendingBytes = 4096;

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

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QString &path, sockaddr_un *address) {
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address->sun_path)
        return false;
    *address = {};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Connects to the running instance's socket; -1 when nobody listens (yet).
int connectToRunning() {
    sockaddr_un address{};
    if (!socketAddress(SingleInstance::socketPath(), &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    while (!m_peers.empty())
        dropPeer(m_peers.begin()->first);
    delete m_listening;
    if (m_listener >= 0)
        ::close(m_listener);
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
        if (const int fd = connectToRunning(); fd >= 0) {
            // A line this short goes into the socket's buffer at once; what is written stays
            // readable after the close.
            const timeval limit{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            const bool sent = writeAll(fd, line);
            ::close(fd);
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::listen() {
    const auto fail = [](int error) {
        Log::line(QStringLiteral("Quelp: couldn't listen for another start (") +
                  QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
    };
    sockaddr_un address{};
    if (!socketAddress(socketPath(), &address))
        return fail(ENAMETOOLONG);
    // The lock is ours, so a socket file left behind is a dead instance's.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errno);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    m_listener = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
}

void SingleInstance::acceptPeers() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting, or none can be taken now: the notifier says when again
        }
        Peer &peer = m_peers[fd];
        peer.notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        connect(peer.notifier, &QSocketNotifier::activated, this, [this, fd] { readPeer(fd); });
        readPeer(fd); // what came with the connection
    }
}

void SingleInstance::readPeer(int descriptor) {
    const auto found = m_peers.find(descriptor);
    if (found == m_peers.end())
        return;
    QByteArray &pending = found->second.pending;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0) { // closed, or broken
            dropPeer(descriptor);
            return;
        }
        pending.append(buffer, got);
        // A request is one short line; a peer that sends more without one is not a Quelp.
        if (pending.size() > maxPendingBytes && !pending.contains('\n')) {
            dropPeer(descriptor);
            return;
        }
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            const std::optional<InstanceRequest> request = InstanceRequests::parse(line);
            if (request == InstanceRequest::reopen)
                emit reopened();
            else if (request)
                emit requested(*request);
        }
    }
}

void SingleInstance::dropPeer(int descriptor) {
    const auto found = m_peers.find(descriptor);
    if (found == m_peers.end())
        return;
    delete found->second.notifier;
    ::close(descriptor);
    m_peers.erase(found);
}
