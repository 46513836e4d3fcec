// The HTTP side of the local server, driven by curl and raw sockets on loopback.
#include "tests/Quelp/server/ServerTestSupport.h"

#include "Quelp/server/StatusReportSource.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// The 25 in Content-Length is the size of the JSON body, so a change to the body needs a new
// number too. Tests compare the whole reply with this, which also pins the order and spelling of
// the headers.
const QByteArray pingReply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Content-Length: 25\r\nConnection: close\r\n\r\n"
                             R"({"app":"Quelp","ok":true})";

// The status is 0 when curl got no response: curl then writes 000, which parses to 0.
struct Answer {
    int status = 0;
    QByteArray body;
};

// Starts the server with the fixture's usual services before each test. A test that needs other
// services resets the server, changes them and calls startServer() again, which uses the same two
// ports.
class HTTPTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        startServer();
    }
    // Status and body of one curl request; `args` come before the URL.
    Answer request(const QString &path, const QStringList &args = {}) {
        // The -w option makes curl write a newline and the status after the body, so the last
        // newline splits them even when the body holds newlines itself. For {"ok":true} and 200
        // the split is at 11: the first 11 bytes are the body, and what follows position 11 is the
        // number.
        const CurlResult result = curl(args + QStringList{"-w", "\n%{http_code}", url(path)});
        const qsizetype split = result.out.lastIndexOf('\n');
        return {result.out.mid(split + 1).toInt(), result.out.left(split)};
    }
};

} // namespace

TEST_F(HTTPTest, PingReplyIsExactBytes) {
    // The path is matched without its query, so ?x=1 changes nothing. With -i curl prints the
    // status line and headers ahead of the body, which lets the whole reply be compared.
    const CurlResult result = curl({"-i", url("/ping?x=1")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, pingReply);
    // Bytes sent after the head of a request without a body are ignored.
    EXPECT_EQ(collectReply(httpPort, {"GET /ping HTTP/1.1\r\n\r\ntrailing bytes"}), pingReply);
}

// Pins which check wins when several could apply. A page's Origin is refused with 403 even on a
// listed POST that carries the marker, while a POST without the marker gets the same 404 as an
// unknown path and so does not reveal that the route exists.
TEST_F(HTTPTest, RoutesAnswerInOrder) {
    struct Case {
        const char *what;
        QString path;
        QStringList args;
        int status;
        QByteArray body;
    };
    const QByteArray forbidden = R"({"error":"forbidden"})";
    const QByteArray notFound = R"({"error":"not found"})";
    // Some curl options matter here: -d turns a request into a POST, -X sends the method exactly
    // as written, and a header name with a colon and no value, as in the last case, removes a
    // header that curl would send by itself.
    const QList<Case> cases{
        {"web page origin", "/ping", {"-H", "Origin: https://example.com"}, 403, forbidden},
        {"web page origin on a POST",
         "/claude-code/stop",
         {"-H", "Origin: https://example.com", "-H", "X-Quelp: 1", "-d", "{}"},
         403,
         forbidden},
        {"Safari add-on origin",
         "/ping",
         {"-H", "Origin: safari-web-extension://ABC-123"},
         200,
         R"({"app":"Quelp","ok":true})"},
        {"origin in capitals", "/ping", {"-H", "ORIGIN: http://localhost"}, 403, forbidden},
        {"unlisted GET", "/nothing", {}, 404, notFound},
        {"lower-case method", "/ping", {"-X", "get"}, 404, notFound},
        {"OPTIONS", "/ping", {"-X", "OPTIONS"}, 404, notFound},
        {"POST without marker", "/claude-code/stop", {"-d", "{}"}, 404, notFound},
        {"POST with marker, unlisted path",
         "/elsewhere",
         {"-H", "X-Quelp: 1", "-d", "{}"},
         404,
         notFound},
        {"GET of a POST route", "/claude-code/stop", {"-H", "X-Quelp: 1"}, 404, notFound},
        {"foreign Host",
         "/status",
         {"-H", "Host: rebound.example:" + QString::number(httpPort)},
         403,
         forbidden},
        {"our address on another port", "/ping", {"-H", "Host: 127.0.0.1:1"}, 403, forbidden},
        {"our name without a port",
         "/ping",
         {"-H", "Host: localhost"},
         200,
         R"({"app":"Quelp","ok":true})"},
        {"our address without a port",
         "/ping",
         {"-H", "Host: 127.0.0.1"},
         200,
         R"({"app":"Quelp","ok":true})"},
        {"a rebound name without a port", "/ping", {"-H", "Host: rebound.example"}, 403, forbidden},
        {"localhost in capitals",
         "/ping",
         {"-H", "Host: LocalHost:" + QString::number(httpPort)},
         200,
         R"({"app":"Quelp","ok":true})"},
        {"no Host at all", "/ping", {"-H", "Host:"}, 200, R"({"app":"Quelp","ok":true})"},
    };
    for (const Case &c : cases) {
        const Answer answer = request(c.path, c.args);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body, c.body) << c.what;
    }
    // The list holds accepted requests as well, so this also shows that a ping answered with 200,
    // even one with the Safari add-on's origin, hands nothing to the sink and does not count as
    // extension contact.
    EXPECT_TRUE(sink.claude.isEmpty());
    EXPECT_TRUE(sink.browser.isEmpty());
    EXPECT_FALSE(server->extensionConnected()); // refused requests record nothing
}

TEST_F(HTTPTest, ClaudeCodeSignalsReachTheSink) {
    const QString payload = TestEnv::home() + "/payload.json";
    QFile file(payload);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"session_id":"s1","cwd":"/work/app","hook_event_name":"Stop"})");
    // Closing writes the buffered bytes to disk; curl opens the file by name and would otherwise
    // find it empty.
    file.close();

    Answer answer = request("/claude-code/stop",
                            {"-X", "POST", "-H", "X-Quelp: 1", "-H", "X-Claude-PID: 12345", "-H",
                             "X-Term-Program: iTerm.app", "--data-binary", "@" + payload});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"ok":true})");
    // A header given to curl with a semicolon at its end is sent with an empty value; with a colon
    // instead, curl would leave it out. The body is not JSON, yet the answer is still ok and the
    // signal is still delivered, only with an empty hook.
    answer = request("/claude-code/notification",
                     {"-H", "X-AI-WIMBLE;", "-H", "X-Claude-PID: 99999999999", "-d", "not json"});
    EXPECT_EQ(answer.body, R"({"ok":true})");
    // The marker's name is matched in any capitals, here all lower case.
    request("/claude-code/stop", {"-H", "x-quelp: 1", "-H", "X-Claude-PID: -7", "-d", "[1,2]"});

    // Fatal, because the lines below index the list.
    ASSERT_EQ(sink.claude.size(), 3);
    EXPECT_EQ(sink.claude[0].kind, AlertKind::done);
    EXPECT_EQ(sink.claude[0].pid, 12345);
    EXPECT_EQ(sink.claude[0].termProgram, "iTerm.app");
    EXPECT_EQ(sink.claude[0].hook.sessionID, "s1");
    EXPECT_EQ(sink.claude[1].kind, AlertKind::needsYou); // the earlier marker counts, empty too
    EXPECT_EQ(sink.claude[1].pid, 0);                    // beyond 32 bits
    EXPECT_EQ(sink.claude[1].hook, ClaudeCodeHook());
    EXPECT_EQ(sink.claude[1].termProgram, "");
    // A negative number that fits 32 bits is passed on as it stands, whereas 99999999999 above is
    // larger than 2147483647 and became 0.
    EXPECT_EQ(sink.claude[2].pid, -7);
    EXPECT_EQ(sink.claude[2].hook, ClaudeCodeHook()); // an array is no payload
}

TEST_F(HTTPTest, BrowserRoutesAnswerWithTheConfig) {
    // Set before the request, since the answer is built from the preferences as they are at that
    // moment.
    programPrefs().setCustomWords({"Project Falcon"});
    Answer answer = request("/browser/event", {"-H", "X-Quelp: 1", "-H", "X-Browser: chrome", "-d",
                                               R"({"kind":"done","source":"claude"})"});
    EXPECT_EQ(answer.status, 200);
    const QJsonObject config = QJsonDocument::fromJson(answer.body).object();
    // Compared as objects, so the order of keys is free but an extra or absent key fails. The ok
    // key belongs to the HTTP answer; the config sent over a WebSocket does not have it.
    EXPECT_EQ(config, (QJsonObject{{"type", "config"},
                                   {"pasteGuardEnabled", true},
                                   {"customWords", QJsonArray{"Project Falcon"}},
                                   {"ok", true}}));
    ASSERT_EQ(sink.browser.size(), 1);
    EXPECT_EQ(sink.browser[0].kind, "done");
    // One event with an X-Browser header is enough to count the browser as connected, with no
    // WebSocket open.
    EXPECT_TRUE(server->connectedBrowsers().contains("chrome"));

    // A Chrome hello over HTTP is answered but not kept; Safari's is kept and handed on.
    answer = request("/browser/hello", {"-H", "X-Quelp: 1", "-H", "X-Browser: chrome", "-d",
                                        R"({"siteAccess":false})"});
    EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("ok"), true);
    EXPECT_FALSE(server->browserHellos().contains("chrome"));
    EXPECT_TRUE(sink.hellos.isEmpty());
    request("/browser/hello", {"-H", "X-Quelp: 1", "-H", "X-Browser: safari", "-d",
                               R"({"siteAccess":false,"aiTabs":2})"});
    ASSERT_TRUE(server->browserHellos().contains("safari"));
    EXPECT_EQ(server->browserHellos().value("safari").aiTabs, 2);
    ASSERT_EQ(sink.hellos.size(), 1);
    EXPECT_EQ(sink.hellos[0].first, "safari");
    // Both browsers reported siteAccess false. Only Safari's hello was kept, so only Safari needs
    // site access; Chrome counts as connected through its requests alone.
    EXPECT_EQ(server->setupState(BrowserKind::safari), BrowserSetupState::needsSiteAccess);
    EXPECT_EQ(server->setupState(BrowserKind::chrome), BrowserSetupState::connected);
}

TEST_F(HTTPTest, RequestsInPiecesAreAnsweredOnceComplete) {
    // Head split across reads, body arriving later, names in capitals, the later length wins.
    const QByteArray body = R"({"session_id":"late"})";
    // The body is 21 bytes, sent as 8 and then 13. If the first length, 99, were used, the server
    // would still be waiting for 78 bytes after the last piece and no signal would reach the sink.
    const QByteArray reply = collectReply(
        httpPort, {"POST /claude-code/st", "op HTTP/1.1\r\nX-QUELP: 1\r\nCONTENT-LENGTH: 99\r\n",
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n", body.left(8),
                   body.mid(8)});
    EXPECT_TRUE(reply.endsWith(R"({"ok":true})")) << reply.toStdString();
    ASSERT_EQ(sink.claude.size(), 1);
    EXPECT_EQ(sink.claude[0].hook.sessionID, "late");

    // curl streaming its body from standard input, the second half well after the first.
    Peer slow("curl", {"-sS", "-X", "POST", "-T", "-", "-H", "Transfer-Encoding:", "-H",
                       "Content-Length: 23", "-H", "X-Quelp: 1", url("/claude-code/notification")});
    // These 11 bytes and the 12 written later, trailing space included, make up the 23 announced
    // in Content-Length. The empty Transfer-Encoding header stops curl from sending an upload of
    // unknown size in chunks.
    slow.write(R"({"message":)");
    // The condition never holds, so this is simply a pause of 300 ms in which the server can take
    // in the first half.
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_EQ(sink.claude.size(), 1); // nothing handled before the last byte
    slow.write(R"("waiting!"} )");
    slow.closeInput();
    ASSERT_TRUE(slow.finish());
    EXPECT_EQ(slow.out(), R"({"ok":true})");
    ASSERT_EQ(sink.claude.size(), 2);
    EXPECT_EQ(sink.claude[1].hook.message, "waiting!");
}

TEST_F(HTTPTest, APeerThatHalfClosesAfterItsRequestIsAnswered) {
    // As nc -N and socat do: the whole request, then shutdown(SHUT_WR) straight away, and the
    // reply read until the server closes.
    EXPECT_EQ(collectReply(httpPort, {"GET /ping HTTP/1.1\r\n\r\n"},
                           /*halfClose=*/true, 0),
              pingReply);
    const QByteArray body = R"({"session_id":"half"})";
    const QByteArray reply =
        collectReply(httpPort,
                     {"POST /claude-code/stop HTTP/1.1\r\nX-Quelp: 1\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body},
                     /*halfClose=*/true, 0);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith(R"({"ok":true})")) << reply.toStdString();
    ASSERT_EQ(sink.claude.size(), 1);
    EXPECT_EQ(sink.claude[0].hook.sessionID, "half");
}

TEST_F(HTTPTest, AReplyLargerThanTheSocketTakesAtOnceArrivesWhole) {
    // The reply body is 4,000,000 letters and two quotes, hence the length of 4000002 expected
    // below. That is more than one write to a socket normally takes, so the rest has to be sent as
    // the peer reads.
    struct Large : StatusReportSource {
        QByteArray statusJSON() override { return "\"" + QByteArray(4'000'000, 'q') + "\""; }
    } source;
    // The old server goes first; startServer() then builds a new one from the changed services.
    server.reset();
    services.status = &source;
    startServer();
    // Run both ways, because a peer that has closed its sending side must still get the whole
    // body: the end of its input must not cut off bytes that are waiting to be sent.
    for (const bool halfClose : {false, true}) {
        const QByteArray reply =
            collectReply(httpPort, {"GET /status HTTP/1.1\r\n\r\n"}, halfClose, 0);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << halfClose;
        EXPECT_TRUE(reply.contains("\r\nContent-Length: 4000002\r\n")) << halfClose;
        // EXPECT_TRUE keeps a failure readable, as it prints the size received instead of four
        // million letters.
        EXPECT_TRUE(reply.endsWith("\r\n\r\n\"" + QByteArray(4'000'000, 'q') + "\""))
            << halfClose << " " << reply.size();
    }
}

// In order: a body of 5 bytes where 10 were announced, a negative length, a path that is not valid
// UTF-8, a request line with only a method, and a head without its closing blank line.
TEST_F(HTTPTest, UnusableRequestsCloseWithoutReply) {
    const QList<QByteArray> heads{
        "POST /claude-code/stop HTTP/1.1\r\nX-Quelp: 1\r\nContent-Length: 10\r\n\r\nshort",
        "POST /claude-code/stop HTTP/1.1\r\nX-Quelp: 1\r\nContent-Length: -3\r\n\r\n{}",
        "GET /p\xff\xfe HTTP/1.1\r\n\r\n",
        "GET\r\n\r\n",
        "GET /ping HTTP/1.1\r\n",
    };
    // The half close tells the server that nothing more will come, so the short body and the
    // unfinished head are final and not merely slow.
    for (const QByteArray &head : heads)
        EXPECT_EQ(collectReply(httpPort, {head}, /*halfClose=*/true), "") << head.toStdString();
    EXPECT_TRUE(sink.claude.isEmpty());
}

TEST_F(HTTPTest, BufferCapIsTwoMillionBytes) {
    // Builds a request of exactly the given size, head included. The length is padded to the seven
    // digits it replaces, so the head stays at 59 bytes: for a total of 2,000,000 the header says
    // 1999941 and as many letters follow.
    const auto requestOfSize = [](qsizetype total) {
        QByteArray head = "POST /big HTTP/1.1\r\nX-Quelp: 1\r\nContent-Length: 0000000\r\n\r\n";
        const QByteArray length = QByteArray::number(total - head.size()).rightJustified(7, '0');
        head.replace("0000000", length);
        return head + QByteArray(total - head.size(), 'x');
    };
    const QByteArray atCap = requestOfSize(2'000'000);
    ASSERT_EQ(atCap.size(), 2'000'000);
    // The path is not a listed one, so a 404 shows that the request was read to its end and
    // routed. With one byte more the connection closes without a reply.
    EXPECT_TRUE(collectReply(httpPort, {atCap}, false, 0).startsWith("HTTP/1.1 404 Error\r\n"));
    EXPECT_EQ(collectReply(httpPort, {requestOfSize(2'000'001)}, false, 0), "");
}

TEST_F(HTTPTest, StatusAnswersFromItsSource) {
    // The fixture sets no status source, so this answer is the server's own.
    Answer answer = request("/status");
    EXPECT_EQ(answer.status, 200);
    const QJsonObject own = QJsonDocument::fromJson(answer.body).object();
    // An absent key would give an undefined value, which equals neither 0 nor an empty array, so
    // these lines also check that the keys are there.
    EXPECT_EQ(own.value("browserAddonSockets"), 0);
    EXPECT_EQ(own.value("connectedBrowsers"), QJsonArray());

    struct Fixed : StatusReportSource {
        // The line break and the space before the colon would be lost if the server parsed and
        // rewrote the text, so the check below shows that the source's bytes go out unchanged.
        QByteArray statusJSON() override { return "{\n  \"version\" : \"1.0\"\n}"; }
    } source;
    server.reset();
    services.status = &source;
    startServer();
    answer = request("/status");
    EXPECT_EQ(answer.body, "{\n  \"version\" : \"1.0\"\n}");
}

TEST(LocalServerStart, PortTakenLogsOneLineAndTheOtherListenerRuns) {
    // Port 0 lets the system choose a free port, which then stays taken until the test ends.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    QStringList lines;
    Log::setSink([&](const QString &line) { lines.append(line); });
    LocalServer::Services services;
    services.network = &testNetwork();
    LocalServer server(squatter.serverPort(), TestEnv::freePort(), services);
    server.start();
    // The sink refers to the local list, so it is removed before any ASSERT can leave the test,
    // and before the server's destruction could add lines to the count.
    Log::setSink({});
    EXPECT_FALSE(server.httpListening());
    EXPECT_TRUE(server.wsListening());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Quelp: local server could not listen for HTTP on 127.0.0.1:" +
                                    QString::number(squatter.serverPort())))
        << lines[0].toStdString();
}

// The program starts the HTTP listener in two halves around the rest of its start-up: once the
// second returns, the port takes connections and the listener's state is read.
TEST(LocalServerStart, TheHalfStartListensOnceAwaited) {
    LocalServer::Services services;
    const quint16 port = TestEnv::freePort();
    LocalServer server(port, TestEnv::freePort(), services);
    server.beginHTTP();
    server.awaitHTTP();
    EXPECT_TRUE(server.httpListening());
    // waitForConnected() blocks this thread and needs no event loop here, so the port takes
    // connections without help from the test's own loop.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
    server.awaitHTTP(); // a second wait returns at once
    EXPECT_TRUE(server.httpListening());
}

TEST_F(HTTPTest, SocketsRunOnTheServerThread) {
    QStringList names;
    // Linux lists each thread of the process as a directory here, with its name in the file comm.
    // The kernel keeps at most 15 characters of a thread name; the 12 of the expected one fit.
    for (const QString &task :
         QDir("/proc/self/task").entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        // A thread may end between the listing and the opening, so one that cannot be read is
        // skipped.
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    EXPECT_TRUE(names.contains("quelp.server")) << names.join(", ").toStdString();
}

TEST_F(HTTPTest, RequestsInFlightWhenTheServerGoesAreDroppedSafely) {
    QList<QTcpSocket *> clients;
    // The waits in this loop are the socket's own, which do not run the main event loop. That
    // keeps requests posted to this thread in its queue until the server is gone;
    // TestEnv::waitFor() would let them be handled too early.
    for (int i = 0; i < 20; ++i) {
        auto *client = new QTcpSocket;
        client->connectToHost(QHostAddress::LocalHost, httpPort);
        client->waitForConnected(5000);
        // Without a Content-Length the request is complete at the blank line, so it is ready to be
        // routed.
        client->write("POST /claude-code/stop HTTP/1.1\r\nX-Quelp: 1\r\n\r\n");
        client->waitForBytesWritten(5000);
        clients.append(client);
    }
    // The server thread has read some of these and posted them on; none has been routed.
    QThread::msleep(50);
    server.reset();
    // Runs whatever is still queued for this thread. A request posted before the reset must
    // neither touch the destroyed server nor reach the sink.
    QCoreApplication::processEvents();
    for (QTcpSocket *client : clients) {
        // Each client must see its connection closed, and the empty read that follows shows that
        // no partial reply was sent.
        EXPECT_TRUE(
            TestEnv::waitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(client->readAll(), "");
    }
    qDeleteAll(clients);
    EXPECT_TRUE(sink.claude.isEmpty());
}
