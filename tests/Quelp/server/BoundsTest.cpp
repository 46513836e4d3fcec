// What a hostile or careless peer can make the real server hold, on loopback with raw sockets:
// each case sends what such a peer sends and waits for the server's answer or its close.
#include "tests/Quelp/server/ServerTestSupport.h"

#include "Quelp/server/HTTPConnection.h"
#include "Quelp/server/ServerTransport.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray handshake =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
    "Sec-WebSocket-Version: 13\r\nOrigin: safari-web-extension://bounds\r\n\r\n";

// A client frame: text, with the mask when `masked`, announcing `length` bytes and carrying
// `payload` (which may be shorter).
QByteArray frame(const QByteArray &payload, bool masked = true, qint64 length = -1) {
    if (length < 0)
        length = payload.size();
    QByteArray bytes(1, char(0x81));
    const char maskBit = masked ? char(0x80) : char(0);
    if (length < 126) {
        bytes += char(maskBit | char(length));
    } else {
        bytes += char(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes += char((length >> shift) & 0xff);
    }
    const QByteArray mask("\x11\x22\x33\x44", 4);
    if (masked)
        bytes += mask;
    for (qsizetype i = 0; i < payload.size(); ++i)
        bytes += masked ? char(payload[i] ^ mask[i % 4]) : payload[i];
    return bytes;
}

class Raw {
public:
    explicit Raw(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Raw() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const QByteArray &bytes) {
        ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }
    // Sends without waiting; how many bytes the system took.
    qint64 sendWithoutWaiting(const QByteArray &bytes) {
        const ssize_t n =
            ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        return n < 0 ? 0 : n;
    }
    // Reads until the server closes or `timeoutMs` pass, keeping the event loop turning;
    // whether it closed.
    bool waitForClose(int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[65536];
                const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return true;
                received.append(buffer, n);
            }
            QCoreApplication::processEvents();
        }
        return false;
    }
    // Reads what comes within `ms`.
    void collect(int ms) { waitForClose(ms); }

    QByteArray received;

private:
    int fd_;
    bool connected_ = false;
};

// The status code of the first close frame the server sent, or 0.
int closeCode(const QByteArray &received) {
    const qsizetype end = received.indexOf("\r\n\r\n");
    const QByteArray frames = end < 0 ? QByteArray() : received.mid(end + 4);
    for (qsizetype at = 0; at + 2 <= frames.size();) {
        const int opcode = frames[at] & 0x0f;
        qint64 length = frames[at + 1] & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            length = (quint8(frames[at + 2]) << 8) | quint8(frames[at + 3]);
            header = 4;
        }
        if (opcode == 0x8 && length >= 2 && at + header + 2 <= frames.size())
            return (quint8(frames[at + header]) << 8) | quint8(frames[at + header + 1]);
        at += header + length;
    }
    return 0;
}

class BoundsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Log::setSink([this](const QString &line) { logLines.append(line); });
    }
    void TearDown() override {
        ServerTest::TearDown();
        Log::setSink(nullptr);
    }
    QStringList logLines;
};

// The number of connections the server allows in this process right now.
struct FileLimit {
    explicit FileLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lower = saved;
        lower.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    rlimit saved{};
};

} // namespace

TEST_F(BoundsTest, AFrameAnnouncingMoreThanAMessageIsRefusedFromItsHeader) {
    startServer();
    Raw client(wsPort);
    client.send(handshake);
    client.collect(200);
    client.send(frame("x", true, 1'000'000'000)); // announced, never sent
    EXPECT_TRUE(client.waitForClose(10000));
    EXPECT_TRUE(client.received.startsWith("HTTP/1.1 101")) << client.received.toStdString();
    EXPECT_EQ(closeCode(client.received), 1009);
}

TEST_F(BoundsTest, AnUnmaskedClientFrameClosesTheSocketUnread) {
    startServer();
    Raw client(wsPort);
    client.send(handshake);
    client.collect(200);
    client.send(frame(R"({"type":"hello","browser":"safari"})", false));
    EXPECT_TRUE(client.waitForClose(10000));
    EXPECT_EQ(closeCode(client.received), 1002);
    EXPECT_TRUE(sink.hellos.isEmpty());
}

TEST_F(BoundsTest, SlowHeadsAndUnfinishedHandshakesAreClosed) {
    startServer();
    struct Case {
        const char *name;
        quint16 port;
        QByteArray sent;
    };
    const QList<Case> cases{
        {"a request head that never ends", httpPort, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"nothing at all", httpPort, ""},
        {"a handshake never finished", wsPort, handshake.left(40)},
    };
    QList<std::shared_ptr<Raw>> clients;
    for (const Case &c : cases) {
        clients.append(std::make_shared<Raw>(c.port));
        clients.last()->send(c.sent);
    }
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(clients[i]->waitForClose(30000)) << cases[i].name;
    EXPECT_GE(timer.elapsed(), HTTPConnection::requestTimeoutMs - 500);
}

TEST_F(BoundsTest, PastTheCapTheOldestIdleGoAndPingGetsThrough) {
    // A low soft limit, as on a desktop that opened many files: the cap is what it leaves.
    const FileLimit limit(ServerTransport::reservedDescriptors + 64);
    startServer();
    const int cap = ServerTransport::connectionCap();
    ASSERT_EQ(cap, 64);
    QList<std::shared_ptr<Raw>> idle;
    for (int i = 0; i < cap + 20; ++i) {
        idle.append(std::make_shared<Raw>(i % 2 ? httpPort : wsPort));
        idle.last()->send(i % 2 ? QByteArray("GET /ping HTTP/1.1\r\n") : handshake.left(20));
    }
    for (int round = 0; round < 3; ++round) {
        const CurlResult ping = curl({"-s", "--max-time", "5", url("/ping")});
        EXPECT_EQ(ping.out, R"({"app":"Quelp","ok":true})") << "round " << round;
    }
    // Room was made by closing idle ones, the oldest first: the newest is still open.
    int closed = 0;
    for (const auto &client : idle)
        closed += client->waitForClose(50) ? 1 : 0;
    EXPECT_GE(closed, 20);
    EXPECT_FALSE(idle.last()->waitForClose(200));
    EXPECT_EQ(logLines.filter("limit of 64 open connections").size(), 1)
        << logLines.join('\n').toStdString();
}

TEST_F(BoundsTest, ASocketWhoseMessagesWaitUnhandledIsNotReadFurther) {
    startServer();
    Raw client(wsPort);
    client.send(handshake);
    client.collect(300); // the handshake answered, and the config message the socket gets
    ASSERT_TRUE(client.received.startsWith("HTTP/1.1 101"));
    // The main thread (this one) handles nothing now: after the bound the server stops reading,
    // and the system's buffers fill up.
    const QByteArray one =
        frame(R"({"type":"event","event":"x","pad":")" + QByteArray(900, 'p') + "\"}");
    const int sent = 20'000;
    qint64 taken = 0;
    int messages = 0;
    for (; messages < sent; ++messages) {
        const qint64 n = client.sendWithoutWaiting(one);
        taken += n;
        if (n < one.size())
            break;
    }
    EXPECT_LT(messages, sent) << "the server read all " << sent << " messages unhandled";
    EXPECT_LT(taken, qint64(sent) * one.size());
}
