// The network module is loaded where the program looks for it, by the server thread or the
// first request; without it the hook script's port still answers, no request leaves, and the log
// says once why.
#include "Quelp/platform/network/LoadedNetwork.h"
#include "Quelp/platform/network/HTTPClient.h"
#include "Quelp/server/LocalServer.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class NetworkModule : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { Log::setSink({}); }

    // One GET through this client, waited for.
    static std::optional<HTTPClientReply> get(HTTPClient &client, const QString &url) {
        std::optional<HTTPClientReply> answer;
        HTTPClientRequest request;
        request.url = QUrl(url);
        request.timeoutMs = 5000;
        client.send(request, [&](const HTTPClientReply &reply) { answer = reply; });
        TestEnv::waitFor([&] { return answer.has_value(); }, 10000);
        return answer;
    }

    std::unique_ptr<LocalServer> serverOver(Network &network) {
        LocalServer::Services services;
        services.network = &network;
        httpPort = TestEnv::freePort();
        auto server = std::make_unique<LocalServer>(httpPort, TestEnv::freePort(), services);
        server->start();
        return server;
    }

    QStringList lines;
    quint16 httpPort = 0;
};

TEST_F(NetworkModule, TheProgramsModuleListensOnTheServerThreadAndSendsRequests) {
    LoadedNetwork network(LoadedNetwork::besideProgram(TestEnv::quelpBinary()));
    const auto server = serverOver(network); // which loads the module on the server thread
    ASSERT_NE(network.loaded(), nullptr) << network.loadError().toStdString();
    EXPECT_TRUE(server->httpListening());
    EXPECT_TRUE(server->wsListening());

    LoopbackHttp peer([](const LoopbackHttp::Request &request) {
        return std::optional<LoopbackHttp::Response>(
            LoopbackHttp::Response{201, request.path.toUtf8()});
    });
    const auto reply = get(network.http(), peer.base() + QStringLiteral("feed.json"));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->failed) << reply->errorText.toStdString();
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, "/feed.json");
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(NetworkModule, WithoutItTheHookPortStillAnswersAndTheLogSaysWhyOnce) {
    QTemporaryDir empty;
    LoadedNetwork network(empty.filePath(QStringLiteral("quelp-network.so")));
    const auto server = serverOver(network);
    EXPECT_TRUE(server->httpListening());
    EXPECT_FALSE(server->wsListening());
    // The hook script's road needs no network library.
    const auto ping =
        get(testNetwork().http(), QStringLiteral("http://127.0.0.1:%1/ping").arg(httpPort));
    ASSERT_TRUE(ping);
    EXPECT_FALSE(ping->transportFailed) << ping->errorText.toStdString();
    EXPECT_NE(ping->status, 0);

    // A request (a phone alert, an update check) fails as one that found no network.
    const auto reply = get(network.http(), QStringLiteral("http://127.0.0.1:%1/").arg(httpPort));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->transportFailed);
    EXPECT_TRUE(reply->failed);
    EXPECT_EQ(reply->status, 0);
    EXPECT_TRUE(reply->errorText.contains(QLatin1String("quelp-network.so")))
        << reply->errorText.toStdString();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("Quelp: no browser add-on port, phone alerts or update checks: ")))
        << lines[0].toStdString();
}

} // namespace
