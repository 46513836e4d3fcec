#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class EpollEventDispatcher;
class QSocketNotifier;

// The readiness of many sockets, each a number in an epoll set rather than an object of its
// own that the event loop registers and unregisters (which, with thousands of them, cost most
// of the server's time). On a thread whose loop is an EpollEventDispatcher the sockets sit in
// the loop's own set, and their readiness comes with the wake-up that found it; elsewhere they
// sit in a set of the poller's own, watched by a single socket notifier. Lives on the thread
// that uses it.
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

    bool valid() const { return m_loop || m_epoll >= 0; }
    // Watches `fd` for `interest`, naming it `id` when it is ready.
    bool add(int fd, quint64 id, std::uint32_t interest);
    // Changes what `fd` is watched for. Closing a descriptor takes it out of the set.
    void change(int fd, quint64 id, std::uint32_t interest);
    // How many sockets the batch being served holds.
    int batchSize() const { return m_batchSize; }

private:
    // Runs `ready` for the sockets of the poller's own set that are ready now (at most one
    // batch of them).
    void serveReady();
    void serve(quint64 id, std::uint32_t epollEvents);

    EpollEventDispatcher *m_loop = nullptr; // when the sockets are in the loop's own set
    int m_epoll = -1;
    int m_batchSize = 0;
    QSocketNotifier *m_notifier = nullptr;
    Ready m_ready;
};
