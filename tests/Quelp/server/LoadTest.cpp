// Many connections held open at once must not stop the server from answering, and every one of
// them must give its file descriptor back once closed.
#include "tests/Quelp/server/ServerTestSupport.h"

#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <sys/resource.h>

namespace {

constexpr int connections = 1000;

// The server's and this process's own descriptors: two per pair of connections, plus room.
bool raiseFileLimit(rlim_t needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max < needed)
        return false;
    limit.rlim_cur = needed;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

class LoadTest : public ServerTest {};

} // namespace

TEST_F(LoadTest, ThousandsOfOpenConnectionsStillLetPingThroughAndLeakNothing) {
    if (!raiseFileLimit(2 * connections + 512))
        GTEST_SKIP() << "the open-file limit is too low for " << 2 * connections << " connections";
    startServer();
    // Warm up: one request and one socket, so lazily made descriptors are counted already.
    ASSERT_EQ(curl({url("/ping")}).out, R"({"app":"Quelp","ok":true})");
    Peer load("node",
              {TestEnv::sourceDir() + "/tests/Quelp/server/load-peer.js", QString::number(httpPort),
               QString::number(wsPort), QString::number(connections)});
    const int baseline = openFileDescriptors();

    load.write("go\n");
    const QJsonObject ready = load.waitForEvent(
        [](const QJsonObject &e) { return e.contains("ready") || e.contains("error"); }, 120000);
    ASSERT_TRUE(ready.value("ready").toBool())
        << QJsonDocument(ready).toJson().toStdString() << load.err().toStdString();
    ASSERT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == connections; }, 60000));
    // One for each socket at least: the half-made requests beside them are closed by the
    // server once their time for a whole request is up, which on a busy machine comes before the
    // peer has opened them all; the few of the test's own helpers (a finished curl's pipes) may
    // have closed since the baseline.
    EXPECT_GE(openFileDescriptors(), baseline + connections - 8);

    const CurlResult ping = curl({"-i", url("/ping")});
    EXPECT_TRUE(ping.out.startsWith("HTTP/1.1 200 OK\r\n")) << ping.out.toStdString();
    EXPECT_TRUE(ping.out.endsWith(R"({"app":"Quelp","ok":true})"));

    load.write("close\n");
    EXPECT_TRUE(load.waitForEvent([](const QJsonObject &e) { return e.contains("closed"); }, 60000)
                    .value("closed")
                    .toBool());
    EXPECT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == 0; }, 30000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return openFileDescriptors() <= baseline; }, 30000))
        << openFileDescriptors() << " descriptors open, " << baseline << " before";
    EXPECT_TRUE(server->connectedBrowsers().isEmpty());
}

TEST_F(LoadTest, RefusedAndUnansweredConnectionsGiveTheirDescriptorsBack) {
    startServer();
    ASSERT_EQ(curl({url("/ping")}).out, R"({"app":"Quelp","ok":true})");
    handshakeStatus(wsPort, "Origin: https://claude.ai\r\n");
    const int baseline = openFileDescriptors();
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(
            handshakeStatus(wsPort, "Origin: https://claude.ai\r\n").startsWith("HTTP/1.1 403"));
        EXPECT_EQ(collectReply(httpPort, {"GET\r\n\r\n"}, /*halfClose=*/true, 0), "");
        EXPECT_EQ(collectReply(httpPort, {QByteArray(2'000'001, 'x')}, false, 0), "");
    }
    EXPECT_TRUE(TestEnv::waitFor([&] { return openFileDescriptors() <= baseline; }, 10000))
        << openFileDescriptors() << " descriptors open, " << baseline << " before";
}
