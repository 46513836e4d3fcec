#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>

#include "WimbleCore/session/InstanceRequest.h"

// One Quelp per user: the first start holds a lock on a file and listens on a local socket in
// the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder in /tmp); a later start
// finds the lock taken, tells the running one that it was opened again, and ends. The lock is
// the kernel's (flock), held by the open file: it goes with the process however it ends, so a
// killed Quelp never blocks the next start, and taking it writes nothing to the disk. A start with
// a request switch (--quick-paste, --settings) only hands its request over (`ask`). The socket
// is a plain Unix one, so that the start loads no network library for it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role { first, second, unavailable };
    // Takes the lock and listens (first), or hands the reopen to the running instance
    // (second). `unavailable` when the runtime folder cannot be used safely: Quelp then runs
    // without the check.
    Role claim();

    enum class Delivery { delivered, notRunning, noAnswer };
    // Hands a request to the running instance without ever becoming one: `notRunning` when no
    // Quelp holds the lock. Returns at once when none runs.
    static Delivery ask(InstanceRequest request);

    // The folder that holds the lock and the socket.
    static QString runtimeFolder();
    static QString socketPath();

signals:
    // Someone started Quelp again while this one runs.
    void reopened();
    // A later start asked for something else (the quick-paste panel, the settings window).
    void requested(InstanceRequest request);

private:
    static bool tellRunningInstance(const QByteArray &line);
    void listen();
    void acceptPeers();
    void readPeer(int descriptor);
    void dropPeer(int descriptor);

    struct Peer {
        class QSocketNotifier *notifier = nullptr;
        QByteArray pending; // what came after the last whole line
    };

    int m_lockFile = -1;
    int m_listener = -1;
    class QSocketNotifier *m_listening = nullptr;
    std::map<int, Peer> m_peers; // by descriptor
};
