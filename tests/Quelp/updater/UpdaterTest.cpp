// The updater against a feed served on loopback by the test, and its one-line status.
#include "Quelp/updater/Updater.h"
#include "Quelp/platform/updates/FakeUpdateController.h"
#include "Quelp/platform/updates/FeedUpdateController.h"
#include "Quelp/settings/AppConfig.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Both values are copied into the returned lookup, so it stays valid after the arguments are gone.
// An empty optional gives the same answer as an unknown name, nullopt, so a test leaves a setting
// out by passing nullopt.
Updater::Config config(std::optional<QString> feed, std::optional<QString> key) {
    return [feed, key](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("UpdateFeedURL"))
            return feed;
        if (name == QLatin1String("UpdatePublicEDKey"))
            return key;
        return std::nullopt;
    };
}

// A feed server: one feed per path, 404 for others; counts the requests.
struct FeedServer {
    // The handler looks the path up on each request, so a test can add or remove a feed while the
    // server is running. It captures this, so the object must stay where it was built.
    FeedServer()
        : http([this](
                   const LoopbackHttp::Request &request) -> std::optional<LoopbackHttp::Response> {
              ++requests;
              const auto found = feeds.constFind(request.path);
              if (found == feeds.constEnd())
                  return LoopbackHttp::Response{404, "not here"};
              return LoopbackHttp::Response{200, *found};
          }) {}
    // The path's leading slash is dropped because it is joined straight onto base(), while the
    // keys in feeds keep it: "/good.json" is appended as "good.json" and looked up as
    // "/good.json".
    QString url(const QString &path) const { return http.base() + path.mid(1); }

    QHash<QString, QByteArray> feeds;
    int requests = 0;
    // Declared last so that the map and the counter, which the handler uses, exist before the
    // server starts and are destroyed after it.
    LoopbackHttp http;
};

class UpdaterFeedTest : public ::testing::Test {
protected:
    // An updater over our feed updater for the running version 1.0.
    std::unique_ptr<Updater> updater(const QString &feedPath, const QString &publicKey) {
        auto factory = [](const QUrl &feed, const QString &signingKey, UpdateDelegate *delegate) {
            return std::make_unique<FeedUpdateController>(feed, signingKey.toLatin1(), "1.0",
                                                          delegate, testNetwork().http());
        };
        return std::make_unique<Updater>(config(server.url(feedPath), publicKey), factory);
    }
    // Waits for the status to leave its initial text. That happens once per updater, so this can
    // wait for the first check only; a later check has to be followed through checking().
    bool settled(const Updater &u) {
        return TestEnv::waitFor([&] { return u.lastCheck() != "not checked yet"; }, 20000);
    }

    SigningKey key;
    // A second key pair whose public half no updater here is given; what it signs must be refused.
    SigningKey intruder;
    FeedServer server;
};

TEST_F(UpdaterFeedTest, ACorrectlySignedNewerItemIsOffered) {
    // One item is older than the running 1.0 and one newer, so the check has to choose. The status
    // shows the second argument of entry, "2.1", not the full version "2.1.0".
    server.feeds["/good.json"] =
        SigningKey::feed({key.entry("0.9", "0.9"), key.entry("2.1.0", "2.1")});
    auto u = updater("/good.json", key.publicBase64());
    u->start();
    ASSERT_TRUE(u->controller());
    ASSERT_TRUE(settled(*u));
    EXPECT_EQ(u->lastCheck(), QStringLiteral("update available: 2.1"));
    EXPECT_EQ(server.requests, 1); // the first check runs at once, no more until the schedule
}

TEST_F(UpdaterFeedTest, ABadlySignedItemIsNeverOffered) {
    // The item is newer than 1.0 and would be offered if its signature matched; the signing key is
    // the only difference from the good feed.
    server.feeds["/bad.json"] = SigningKey::feed({intruder.entry("2.1.0", "2.1")});
    auto u = updater("/bad.json", key.publicBase64());
    u->start();
    ASSERT_TRUE(settled(*u));
    EXPECT_EQ(u->lastCheck(),
              QStringLiteral("check failed: The update isn't signed with Quelp's key."));
}

TEST_F(UpdaterFeedTest, AnUnreachableFeedAndAMissingFeedFailTheCheck) {
    // Built by hand because updater() points at the running server. Here the address is a free
    // loopback port with no listener, so the connection is refused at once.
    auto gone = std::make_unique<Updater>(
        config(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(TestEnv::freePort()),
               QString::fromLatin1(key.publicBase64())),
        [](const QUrl &feed, const QString &k, UpdateDelegate *delegate) {
            return std::make_unique<FeedUpdateController>(feed, k.toLatin1(), "1.0", delegate,
                                                          testNetwork().http());
        });
    gone->start();
    ASSERT_TRUE(settled(*gone));
    EXPECT_TRUE(gone->lastCheck().startsWith(QStringLiteral("check failed: Connection refused")))
        << gone->lastCheck().toStdString();

    auto missing = updater("/nothing.json", key.publicBase64());
    missing->start();
    ASSERT_TRUE(settled(*missing));
    // The server answers 404 for this path. Just the prefix and the path are compared, which
    // leaves the rest of the error text free to change.
    EXPECT_TRUE(missing->lastCheck().startsWith(QStringLiteral("check failed: ")));
    EXPECT_TRUE(missing->lastCheck().contains(QStringLiteral("/nothing.json")))
        << missing->lastCheck().toStdString();
}

TEST_F(UpdaterFeedTest, AFailureAfterAnOutcomeKeepsTheOutcome) {
    // The offered version equals the running 1.0, so the first check ends in a real outcome, "up
    // to date", for the later failure to leave alone.
    server.feeds["/feed.json"] = SigningKey::feed({key.entry("1.0", "1.0")});
    auto u = updater("/feed.json", key.publicBase64());
    u->start();
    ASSERT_TRUE(settled(*u));
    EXPECT_EQ(u->lastCheck(), QStringLiteral("up to date"));
    server.feeds.remove("/feed.json");
    // The cast holds because the factory in updater() makes no other kind of controller.
    auto *feedUpdater = static_cast<FeedUpdateController *>(u->controller());
    feedUpdater->checkForUpdates();
    // The check must already count as running when the call returns; otherwise the wait below
    // would end before the check had begun.
    ASSERT_TRUE(feedUpdater->checking());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !feedUpdater->checking(); }, 20000));
    // The second request shows that the check did reach the server and got a 404, so the unchanged
    // status is a kept outcome and not a check that never ran.
    EXPECT_EQ(server.requests, 2);
    EXPECT_EQ(u->lastCheck(), QStringLiteral("up to date"));
}

TEST_F(UpdaterFeedTest, AKeyThatIsNoKeyFailsEveryCheck) {
    server.feeds["/good.json"] = SigningKey::feed({key.entry("2.1.0", "2.1")});
    // The feed is the correctly signed one, so the failure comes from the key setting alone.
    auto u = updater("/good.json", QStringLiteral("bm90IGEga2V5"));
    u->start();
    ASSERT_TRUE(settled(*u));
    EXPECT_EQ(u->lastCheck(), QStringLiteral("check failed: The update signing key is not valid."));
}

TEST(Updater, WithoutAFeedOrKeyUpdatesAreNotSetUp) {
    // Counts the controllers made. It must stay at 0: with either setting absent, start() may not
    // even call the factory.
    int made = 0;
    auto factory = [&made](const QUrl &, const QString &, UpdateDelegate *) {
        ++made;
        return std::make_unique<FakeUpdateController>();
    };
    // A key without a feed, a feed without a key, and neither.
    for (const auto &[feed, key] :
         {std::pair<std::optional<QString>, std::optional<QString>>{std::nullopt, "a2V5"},
          {"https://u.example/feed.json", std::nullopt},
          {std::nullopt, std::nullopt}}) {
        Updater u(config(feed, key), factory);
        EXPECT_EQ(u.lastCheck(), QStringLiteral("not checked yet"));
        u.start();
        EXPECT_EQ(u.lastCheck(), QStringLiteral("updates not set up"));
        EXPECT_FALSE(u.controller());
    }
    EXPECT_EQ(made, 0);
    // The built-in configuration still holds placeholders for both keys.
    Updater builtIn([](const QString &k) { return AppConfig::string(k); }, factory);
    builtIn.start();
    EXPECT_EQ(builtIn.lastCheck(), QStringLiteral("updates not set up"));
    EXPECT_EQ(made, 0);
}

TEST(Updater, TheLastCheckFollowsTheOutcomes) {
    // Set by the factory when the updater asks for its controller. The updater owns the object, so
    // this pointer is good only while u lives.
    FakeUpdateController *controller = nullptr;
    Updater u(config("https://u.example/feed.json", "a2V5"),
              [&](const QUrl &, const QString &, UpdateDelegate *) {
                  auto made = std::make_unique<FakeUpdateController>();
                  controller = made.get();
                  return made;
              });
    u.start();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->starts, 1);
    EXPECT_EQ(u.controller(), controller);

    // The delegate calls are made directly, in place of a controller. A failure replaces an
    // earlier failure, so the second message is the one shown.
    u.updateCycleAborted("The network connection was lost.");
    EXPECT_EQ(u.lastCheck(), QStringLiteral("check failed: The network connection was lost."));
    u.updateCycleAborted("The request timed out.");
    EXPECT_EQ(u.lastCheck(), QStringLiteral("check failed: The request timed out."));
    UpdateItem item;
    item.displayVersion = "2.1";
    u.validUpdateFound(item);
    EXPECT_EQ(u.lastCheck(), QStringLiteral("update available: 2.1"));
    // Once a check has had an outcome, a failure no longer changes the status; only another
    // outcome does, as noUpdateFound() shows next.
    u.updateCycleAborted("The request timed out.");
    EXPECT_EQ(u.lastCheck(), QStringLiteral("update available: 2.1"));
    u.noUpdateFound();
    EXPECT_EQ(u.lastCheck(), QStringLiteral("up to date"));
    u.updateCycleAborted("The request timed out.");
    EXPECT_EQ(u.lastCheck(), QStringLiteral("up to date"));
}

} // namespace
