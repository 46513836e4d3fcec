// The WebSocket side of the local server, driven by the ws package on loopback.
#include "tests/Quelp/server/ServerTestSupport.h"

#include "Quelp/settings/Prefs.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString safariOrigin = QStringLiteral("safari-web-extension://E1B2C3");
// Chrome's extension IDs are 32 letters from a to p; this is that range twice.
const QString ourChromeID = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");

// The peer reports a received message as text under data. Text that is not a JSON object gives an
// empty object here, so a later look at its type simply finds nothing.
QJsonObject parsed(const QJsonObject &event) {
    return QJsonDocument::fromJson(event.value("data").toString().toUtf8()).object();
}

// The sockets live in a node process that takes commands as lines on its input and reports events
// as JSON lines on its output. The server runs inside the test process, so a test can wait on both
// sides: on the peer's events and on the server's own counts.
class WSTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        startServer();
        peer = wsPeer();
    }
    void TearDown() override {
        // The peer goes first, so that it can close its input and exit while the server is still
        // there to answer it.
        peer.reset();
        ServerTest::TearDown();
    }

    // A command is one line: a verb, the socket's name and then its arguments, with the newline as
    // its end.
    void command(const QString &line) { peer->write((line + "\n").toUtf8()); }
    // Opens a socket and waits until it is open and the server counts it.
    void open(const QString &name, const QString &origin = safariOrigin) {
        // Read before the command goes out, since the count may rise as soon as the server sees
        // the handshake. Sockets have to be opened one after another, as the wait below expects
        // exactly one more than this. A failed ASSERT in here ends only this helper, not the test
        // that called it.
        const int before = server->openSockets();
        command(QStringLiteral("open %1 %2 %3").arg(name).arg(wsPort).arg(origin));
        ASSERT_FALSE(waitFor(name, "open").isEmpty()) << name.toStdString();
        ASSERT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == before + 1; }));
    }
    // Gives the event with the given number, counted from 1 since the socket's start, and not the
    // newest: a count of 2 returns events[1] even if five have come. An empty object means that it
    // did not come in time.
    QJsonObject waitFor(const QString &name, const QString &event, int count = 1) {
        QJsonObject last;
        TestEnv::waitFor([&] {
            const QList<QJsonObject> events = peer->eventsOf(name, event);
            if (events.size() < count)
                return false;
            last = events[count - 1];
            return true;
        });
        return last;
    }
    // The messages a socket received, parsed.
    QList<QJsonObject> messages(const QString &name) {
        QList<QJsonObject> result;
        for (const QJsonObject &event : peer->eventsOf(name, "message"))
            result.append(parsed(event));
        return result;
    }
    // Sends a ping message and waits for its pong: everything sent before has been handled.
    // Every ping message sent so far has been answered.
    void roundTrip(const QString &name) {
        command("send " + name + R"( {"type":"ping"})");
        // Counted for each socket, because pongs() counts from the socket's start: the second
        // round trip on a socket waits for two pongs. A test that sends a ping message by other
        // means must raise this number itself, or the comparison fails.
        ++pingsSent[name];
        ASSERT_TRUE(TestEnv::waitFor([&] { return pongs(name) == pingsSent[name]; }));
    }
    // Counts JSON messages of type pong. The protocol's own pong frames come as a separate pong
    // event and are not included.
    qsizetype pongs(const QString &name) {
        const QList<QJsonObject> all = messages(name);
        return std::count_if(all.cbegin(), all.cend(),
                             [](const QJsonObject &m) { return m.value("type") == "pong"; });
    }

    // Held by pointer so that a test can replace the peer together with the server.
    std::unique_ptr<Peer> peer;
    QHash<QString, qsizetype> pingsSent;
};

} // namespace

TEST_F(WSTest, HandshakeOriginRule) {
    struct Case {
        const char *name;
        QString origin;
        bool accepted;
    };
    // The accepted Chrome origin and the last one differ only in capitals: the scheme has to be in
    // lower case. An empty origin leaves nothing after the port in the command.
    const QList<Case> cases{{"none", "", false},
                            {"safari", safariOrigin, true},
                            {"page", "https://claude.ai", false},
                            {"chrome", "chrome-extension://" + ourChromeID, true},
                            {"capitals", "Chrome-Extension://" + ourChromeID, false}};
    // All sockets are asked for at once and their outcomes are looked up by name, so the order in
    // which they finish does not matter.
    for (const Case &c : cases)
        command(QStringLiteral("open %1 %2 %3").arg(c.name).arg(wsPort).arg(c.origin));
    for (const Case &c : cases) {
        // Waits for any of the three outcomes, so that a wrong one fails at once under its name
        // and does not run into the timeout.
        const QJsonObject outcome = peer->waitForEvent([&](const QJsonObject &e) {
            return e.value("name") == c.name &&
                   (e.value("event") == "open" || e.value("event") == "refused" ||
                    e.value("event") == "error");
        });
        EXPECT_EQ(outcome.value("event").toString(), c.accepted ? "open" : "refused") << c.name;
        if (!c.accepted) {
            EXPECT_EQ(outcome.value("status").toInt(), 403) << c.name;
        }
    }
    // Two of the five cases are accepted, safari and chrome, and only those may be counted as
    // open.
    EXPECT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == 2; }));

    // The Origin header's name may come in any capitals.
    EXPECT_EQ(handshakeStatus(wsPort, "ORIGIN: " + safariOrigin.toUtf8() + "\r\n"),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_TRUE(
        handshakeStatus(wsPort, "Origin: https://claude.ai\r\n").startsWith("HTTP/1.1 403"));
}

TEST_F(WSTest, TeamSignedBuildAcceptsOnlyTheStoreAddon) {
    // Same order as in TearDown(): the peer ends before the server it talks to.
    peer.reset();
    server.reset();
    // The allowed ID comes out of the store address, with the query after it left aside. The other
    // add-on's ID, 32 times the letter b, is just as well formed, so it is refused for not being
    // this one.
    services.origins = {"https://chromewebstore.google.com/detail/quelp/" + ourChromeID + "?hl=en",
                        false};
    startServer();
    peer = wsPeer();
    // The slash after the ID is deliberate: an origin that ends in one still matches.
    command(QStringLiteral("open ours %1 chrome-extension://%2/").arg(wsPort).arg(ourChromeID));
    command(
        QStringLiteral("open other %1 chrome-extension://%2").arg(wsPort).arg(QString(32, 'b')));
    EXPECT_FALSE(waitFor("ours", "open").isEmpty());
    EXPECT_EQ(waitFor("other", "refused").value("status").toInt(), 403);
    // The HTTP routes apply the same rule to an Origin header.
    EXPECT_EQ(curl({"-H", "Origin: chrome-extension://" + QString(32, 'b'), url("/ping")}).out,
              R"({"error":"forbidden"})");
}

TEST_F(WSTest, EveryNewSocketSendsTheConfigToAll) {
    // Set before the first socket opens, so the config sent on opening already has to carry both
    // words.
    programPrefs().setCustomWords({"Falcon", "Osprey"});
    open("a");
    // Open without a hello: some add-on is there, but no browser counts as connected.
    EXPECT_TRUE(server->extensionConnected());
    EXPECT_TRUE(server->connectedBrowsers().isEmpty());
    ASSERT_FALSE(waitFor("a", "message").isEmpty());
    EXPECT_EQ(messages("a")[0], (QJsonObject{{"type", "config"},
                                             {"pasteGuardEnabled", true},
                                             {"customWords", QJsonArray{"Falcon", "Osprey"}}}));
    open("b");
    EXPECT_FALSE(waitFor("b", "message").isEmpty());
    EXPECT_FALSE(waitFor("a", "message", 2).isEmpty()); // the first socket gets it again

    // A settings change reaches every socket, hello or not.
    programPrefs().setPasteGuardEnabled(false);
    // The third message for the first socket: one for its own opening, one for b's and now this
    // change. For b it is only the second.
    EXPECT_FALSE(waitFor("a", "message", 3).isEmpty());
    EXPECT_FALSE(waitFor("b", "message", 2).isEmpty());
    EXPECT_EQ(messages("b")[1].value("pasteGuardEnabled"), false);
    programPrefs().setCustomWords({"Falcon", "Osprey", "Heron"});
    EXPECT_FALSE(waitFor("b", "message", 3).isEmpty());
    EXPECT_EQ(messages("b")[2].value("customWords").toArray().size(), 3);
    // The config is sent as a text frame. An absent isBinary key would fail as well, because an
    // undefined value does not equal false.
    EXPECT_TRUE(peer->eventsOf("a", "message")[0].value("isBinary") == false);
}

TEST_F(WSTest, MessagesThatAreNotObjectsAreIgnored) {
    open("a");
    // These five cover text that is not JSON, an array, a bare number, a type that is not a string
    // and a type nobody knows.
    command("send a hello");
    command("send a [1,2,3]");
    command("send a 42");
    command(R"(send a {"type":7})");
    command(R"(send a {"type":"unknown"})");
    // Messages on one socket are handled in order, so with this pong in hand the five before it
    // are done and the absence of a reply means something.
    roundTrip("a");
    EXPECT_TRUE(peer->eventsOf("a", "close").isEmpty());
    // Only the config on opening and the pong: nothing else was answered.
    ASSERT_EQ(messages("a").size(), 2);
    EXPECT_EQ(messages("a")[1], (QJsonObject{{"type", "pong"}}));
    EXPECT_TRUE(sink.browser.isEmpty());
}

TEST_F(WSTest, ProtocolPingIsAnsweredBelowTheMessages) {
    QDateTime clock = QDateTime::fromString("2025-01-31T17:04:09Z", Qt::ISODate);
    peer.reset();
    server.reset();
    // The clock is captured by reference, so moving the local variable forward moves the server's
    // time.
    services.clock = [&] { return clock; };
    // Drops each task it is given, so nothing the server puts off until later can run and change
    // the contact time during the test.
    services.scheduler = [](qint64, std::function<void()>) {};
    startServer();
    peer = wsPeer();
    open("a");
    // Opening a socket counts as contact in itself, at 17:04:09.
    ASSERT_EQ(server->lastExtensionContact(), clock);
    clock = clock.addSecs(60);
    command("ping a");
    EXPECT_FALSE(waitFor("a", "pong").isEmpty());
    roundTrip("a"); // a message does count as contact
    EXPECT_EQ(server->lastExtensionContact(), clock);
    clock = clock.addSecs(60);
    command("ping a");
    EXPECT_FALSE(waitFor("a", "pong", 2).isEmpty());
    // The clock now says 17:06:09, but the contact time is still 17:05:09, from the round trip.
    // The protocol ping was answered without being counted.
    EXPECT_EQ(server->lastExtensionContact(), clock.addSecs(-60));
}

TEST_F(WSTest, HelloMakesTheBrowserConnectedUntilTheSocketCloses) {
    open("a");
    open("b");
    // This hello names no browser and is taken as Chrome's.
    command(R"(send a {"type":"hello","siteAccess":false,"aiTabs":3})");
    command(R"(send b {"type":"hello","browser":"safari","aiTabs":1})");
    EXPECT_FALSE(waitFor("a", "message", 3).isEmpty()); // config on opening, again for b, answer
    EXPECT_TRUE(TestEnv::waitFor([&] { return sink.hellos.size() == 2; }));
    EXPECT_EQ(messages("a")[2].value("type"), "config");
    // Only the answer over HTTP adds an ok key to the config.
    EXPECT_FALSE(messages("a")[2].contains("ok"));

    EXPECT_EQ(server->connectedBrowsers(), (QSet<QString>{"chrome", "safari"}));
    EXPECT_EQ(server->browserHellos().value("chrome").aiTabs, 3);
    // Chrome said siteAccess false. Safari's hello left the key out, which does not count as
    // lacking access.
    EXPECT_EQ(server->setupState(BrowserKind::chrome), BrowserSetupState::needsSiteAccess);
    EXPECT_EQ(server->setupState(BrowserKind::safari), BrowserSetupState::connected);
    EXPECT_EQ(sink.hellos[0].first, "chrome");

    command("close a");
    EXPECT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == 1; }));
    EXPECT_EQ(server->connectedBrowsers(), QSet<QString>{"safari"});
    // A browser's hello is forgotten with its last socket, so Chrome goes back to not connected
    // and not to needing site access.
    EXPECT_EQ(server->setupState(BrowserKind::chrome), BrowserSetupState::notConnected);
    EXPECT_TRUE(server->extensionConnected());
}

TEST_F(WSTest, EventsGoToTheSinkAndFocusGoesToTheBrowsersSockets) {
    open("c1");
    open("c2");
    open("quiet");
    open("s");
    command(R"(send c1 {"type":"hello","browser":"chrome"})");
    command(R"(send c2 {"type":"hello","browser":"firefox"})"); // anything but safari is Chrome
    command(R"(send s {"type":"hello","browser":"safari"})");
    command(R"(send quiet {"type":"event","kind":"done","source":"chatgpt","tabId":4})");
    // focusTab() chooses sockets by the browser named in their hello, so all three hellos must
    // have been handled before it is called.
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return sink.hellos.size() == 3 && sink.browser.size() == 1; }));
    EXPECT_EQ(sink.browser[0].tabId, 4);
    EXPECT_EQ(sink.browser[0].source, "chatgpt");

    EXPECT_TRUE(server->focusTab(42, -1, "chrome"));
    // Unlike a hello, where an unknown name such as firefox becomes Chrome, the name given here is
    // not mapped, so edge finds no socket.
    EXPECT_FALSE(server->focusTab(1, 1, "edge"));
    for (const QString &name : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        // The focus message was sent before this pong, so it has arrived once the pong has. In the
        // second loop the same order proves that none was sent.
        roundTrip(name);
        EXPECT_EQ(
            messages(name).count(QJsonObject{{"type", "focus"}, {"tabId", 42}, {"windowId", -1}}),
            1)
            << name.toStdString();
    }
    for (const QString &name : {QStringLiteral("quiet"), QStringLiteral("s")}) {
        roundTrip(name);
        for (const QJsonObject &message : messages(name))
            EXPECT_NE(message.value("type"), "focus") << name.toStdString();
    }
    // Two Chrome sockets said hello: with one closed, Chrome is still connected.
    command("close c1");
    // Four sockets were open, so three remain.
    ASSERT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == 3; }));
    EXPECT_EQ(server->connectedBrowsers(), (QSet<QString>{"chrome", "safari"}));
}

TEST_F(WSTest, MessageSizeLimit) {
    open("a");
    // 1048576 is 1024 * 1024, the largest size still answered; one more, further down, gets the
    // socket closed.
    command("big a ping 1048576");
    // The big message is a ping too. Counting it makes the round trip below wait for two pongs,
    // its own and this one.
    ++pingsSent["a"];
    roundTrip("a");
    EXPECT_EQ(messages("a").size(), 3); // config, the big ping's pong, the round trip's pong
    command("big a ping 1048577");
    EXPECT_FALSE(waitFor("a", "close").isEmpty());
    EXPECT_TRUE(TestEnv::waitFor([&] { return server->openSockets() == 0; }));
}
