#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// The WebSocket side of the local server: a listener on 127.0.0.1 and the connections it
// accepted, living on the thread that made it (the server thread). Like the HTTP side beside it,
// it only moves bytes: text and binary messages go out through `Hooks` as they came. Its owner
// keeps what the two sides share: connection ids, the cap on open connections (`admit`), the
// clock and the deadlines.
//
// What a peer can make it hold is bounded: a handshake must be done within
// `handshakeTimeoutMs`; a frame announcing more than a message may hold, or one without a
// client's mask, closes its socket; a socket whose messages wait unhandled past
// `maxUnhandledPerSocket` (or all of them past `maxUnhandledTotal`) is not read until they
// have been handled.
class WebSocketListener : public QObject {
public:
    static constexpr qint64 maxMessageBytes = 1'048'576;
    static constexpr int handshakeTimeoutMs = 5'000;
    static constexpr int maxUnhandledPerSocket = 64;
    static constexpr int maxUnhandledTotal = 256;
    // The WebSocket layer takes a frame's payload only once it is whole in the read buffer: the
    // buffer holds one largest frame with its header, and no more.
    static constexpr qint64 socketReadBuffer = maxMessageBytes + 14;

    // Tells the listener that one handed-on message has been handled; callable on any thread.
    using Handled = std::function<void()>;

    // Each is called on the listener's thread; all are required.
    struct Hooks {
        std::function<quint64()> nextID; // the id of a new connection
        // Whether one more connection may be taken (the owner may close others to make room).
        std::function<bool()> admit;
        // Accepting failed for want of descriptors; the listener takes up accepting later.
        std::function<void()> outOfDescriptors;
        std::function<qint64()> now; // the owner's clock, in ms
        // Asks for `deadlineDue(id)` at this time on the owner's clock.
        std::function<void(quint64 id, qint64 atMs)> deadline;
        std::function<void(quint64 socket)> socketReady;
        std::function<void(quint64 socket)> socketGone;
        // The content of one text or binary message; `handled` must be called once it has been.
        std::function<void(quint64 socket, const QByteArray &content, Handled handled)> message;
        std::function<bool(const QString &origin)> originAllowed; // the handshake's check
    };

    using QObject::QObject;

    // Listens on 127.0.0.1:port; false with the reason in `error` when it cannot.
    virtual bool listen(quint16 port, int backlog, QString *error) = 0;
    virtual bool listening() const = 0;
    // Connections from their accept to their close, handshakes included.
    virtual int connections() const = 0;
    // The smallest id of a connection still in its handshake; 0 when there is none.
    virtual quint64 oldestHandshake() const = 0;
    virtual void closeHandshake(quint64 id) = 0;
    // Closes the open socket quiet the longest whose messages were all handled; false when
    // there is none.
    virtual bool closeQuietest() = 0;
    virtual void deadlineDue(quint64 id) = 0;
    // Sends one text message to each listed socket that is still open.
    virtual void send(const QList<quint64> &sockets, const QString &text) = 0;
};
