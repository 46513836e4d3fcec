#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class EpollEventDispatcher;
class QSocketNotifier;
class QTimer;

// The readiness of many sockets, each a number in an epoll set rather than an object of its
// own that the event loop registers and unregisters (which, with thousands of them, cost most
// of the server's time). On a thread whose loop is an EpollEventDispatcher the sockets sit in
// the loop's own set, and their readiness comes with the wake-up that found it; elsewhere they
// sit in a set of the poller's own, watched by a single socket notifier. Lives on the thread
// that uses it.
class HTTPPoller : public QObject {
    Q_OBJECT
public:
    // What a socket waits for. A socket `readableLater` is not worth a wake-up of its own:
    // it is looked at whenever the poller wakes for another, and otherwise within `laterMs`.
    // (A connection that has been answered only waits for its peer's close; waking for that
    // apart from the next connection's arrival cost a second sleep and wake-up per request.)
    enum Interest : std::uint32_t { none = 0, readable = 1, writable = 2, readableLater = 4 };
    static constexpr int laterMs = 100;

    // `ready(id, readable, writable)` runs for each socket that is ready, as named when it was
    // added. A readable socket includes one whose peer has closed or that has failed.
    using Ready = std::function<void(quint64 id, bool readable, bool writable)>;

    explicit HTTPPoller(Ready ready, QObject *parent = nullptr);
    ~HTTPPoller() override;

    bool valid() const { return m_loop || m_epoll >= 0; }
    // Watches `fd` for `interest`, naming it `id` when it is ready.
    bool add(int fd, quint64 id, std::uint32_t interest);
    // Changes what `fd` is watched for, from `was`. Closing a descriptor takes it out of the
    // set; its owner calls `forget` with what it was watched for then.
    void change(int fd, quint64 id, std::uint32_t was, std::uint32_t interest);
    void forget(std::uint32_t was);
    // How many sockets the batch being served holds.
    int batchSize() const { return m_batchSize; }
    // What a socket waiting for `interest` is best watched for now: one `readableLater` is
    // watched as `readable` while several sockets are ready at each wake-up, since then its
    // peer's close comes with other work anyway, and a set of its own would only cost a look
    // more per wake-up.
    std::uint32_t placed(std::uint32_t interest) const {
        return (interest & readableLater) && m_batchSize > 1 ? std::uint32_t(readable) : interest;
    }

private:
    // Runs `ready` for the sockets of the poller's own set that are ready now (at most one
    // batch of them).
    void serveReady();
    void serve(quint64 id, std::uint32_t epollEvents);
    // Serves the sockets `readableLater` that are ready now, and keeps looking while any is
    // watched so.
    void serveLater();
    bool watchLater(int fd, quint64 id);

    Ready m_ready;
    EpollEventDispatcher *m_loop = nullptr; // when the sockets are in the loop's own set
    int m_epoll = -1;
    int m_batchSize = 0;
    QSocketNotifier *m_notifier = nullptr;
    int m_later = -1; // the set of the sockets `readableLater`, which is never waited on
    int m_laterCount = 0;
    QTimer *m_laterTimer = nullptr;
};
