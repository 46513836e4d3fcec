#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QSocketNotifier;

// The readiness of many sockets behind one descriptor: an epoll set watched by a single socket
// notifier of the thread's event loop. The event loop then watches one descriptor however many
// connections are open, and a connection costs a number in the set, not an object of its own
// that the event loop registers and unregisters (which, with thousands of them, cost most of
// the server's time). Lives on the thread that uses it.
class HTTPPoller : public QObject {
    Q_OBJECT
public:
    // What a socket waits for.
    enum Interest : std::uint32_t { none = 0, readable = 1, writable = 2 };

    // `ready(id, readable, writable)` runs for each socket that is ready, as named when it was
    // added. A readable socket includes one whose peer has closed or that has failed.
    using Ready = std::function<void(quint64 id, bool readable, bool writable)>;

    explicit HTTPPoller(Ready ready, QObject *parent = nullptr);
    ~HTTPPoller() override;

    bool valid() const { return m_epoll >= 0; }
    // Watches `fd` for `interest`, naming it `id` when it is ready.
    bool add(int fd, quint64 id, std::uint32_t interest);
    // Changes what `fd` is watched for. Closing a descriptor takes it out of the set.
    void change(int fd, quint64 id, std::uint32_t interest);
    // Runs `ready` for the sockets that are ready now (at most one batch of them); also called
    // by the event loop when any is.
    void serveReady();
    // How many sockets the batch being served holds.
    int batchSize() const { return m_batchSize; }

private:
    int m_epoll;
    int m_batchSize = 0;
    QSocketNotifier *m_notifier = nullptr;
    Ready m_ready;
};
