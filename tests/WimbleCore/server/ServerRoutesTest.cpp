// The routes without sockets: a request or message in, the answer and the signal out.
#include "WimbleCore/server/ServerRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

constexpr quint16 port = 51789;
const QString ourChromeID(32, u'c');

const QByteArray forbidden = R"({"error":"forbidden"})";
const QByteArray notFound = R"({"error":"not found"})";
const QByteArray pong = R"({"app":"Quelp","ok":true})";
const QByteArray ok = R"({"ok":true})";

const QJsonObject config{
    {"type", "config"}, {"pasteGuardEnabled", true}, {"customWords", QJsonArray{"Falcon"}}};

HTTPRequest request(const QString &method, const QString &path,
                    const QMap<QString, QString> &headers = {}, const QByteArray &body = {}) {
    return HTTPRequest{method, path, headers, body};
}

// A state whose texts count how often they were built.
struct Fixture {
    int configBuilt = 0;
    int statusBuilt = 0;
    RouteState state;

    explicit Fixture(AddonOriginPolicy origins = {}) {
        state.httpPort = port;
        state.origins = std::move(origins);
        state.configMessage = [this] {
            ++configBuilt;
            return config;
        };
        state.statusJSON = [this] {
            ++statusBuilt;
            return QByteArray("{\n  \"version\" : \"1.0\"\n}");
        };
    }
};

enum class Signal { none, claudeCode, browserEvent, hello };

Signal kindOf(const RouteSignal &signal) {
    if (std::holds_alternative<ClaudeCodeSignal>(signal))
        return Signal::claudeCode;
    if (std::holds_alternative<BrowserEvent>(signal))
        return Signal::browserEvent;
    if (std::holds_alternative<BrowserHelloSignal>(signal))
        return Signal::hello;
    return Signal::none;
}

QJsonObject json(const QByteArray &bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

TEST(ServerRoutes, EveryRouteAndEveryRefusal) {
    const QString safari = QStringLiteral("safari-web-extension://1234-ABCD");
    struct Case {
        const char *what;
        HTTPRequest request;
        int status;
        QByteArray body; // empty: the config reply
        Signal signal;
        bool contact;
    };
    const QMap<QString, QString> marker{{"x-quelp", "1"}};
    const QList<Case> cases{
        {"ping", request("GET", "/ping"), 200, pong, Signal::none, false},
        {"ping from our address", request("GET", "/ping", {{"host", "127.0.0.1:51789"}}), 200, pong,
         Signal::none, false},
        {"ping by name, any case", request("GET", "/ping", {{"host", "LocalHost:51789"}}), 200,
         pong, Signal::none, false},
        {"a rebound host name", request("GET", "/ping", {{"host", "evil.example:51789"}}), 403,
         forbidden, Signal::none, false},
        {"another port", request("GET", "/ping", {{"host", "127.0.0.1:8080"}}), 403, forbidden,
         Signal::none, false},
        {"our address without a port", request("GET", "/ping", {{"host", "127.0.0.1"}}), 200, pong,
         Signal::none, false},
        {"our name without a port, any case", request("GET", "/ping", {{"host", "LOCALHOST"}}), 200,
         pong, Signal::none, false},
        {"a rebound name without a port", request("GET", "/ping", {{"host", "evil.example"}}), 403,
         forbidden, Signal::none, false},
        {"our name with an empty port", request("GET", "/ping", {{"host", "localhost:"}}), 403,
         forbidden, Signal::none, false},
        {"a web page's origin", request("GET", "/ping", {{"origin", "https://claude.ai"}}), 403,
         forbidden, Signal::none, false},
        {"a web page's marked POST",
         request("POST", "/claude-code/stop", {{"origin", "https://x.example"}, {"x-quelp", ""}}),
         403, forbidden, Signal::none, false},
        {"the Safari add-on", request("GET", "/ping", {{"origin", safari}}), 200, pong,
         Signal::none, false},
        {"a lower-case method", request("get", "/ping"), 404, notFound, Signal::none, false},
        {"HEAD", request("HEAD", "/ping"), 404, notFound, Signal::none, false},
        {"OPTIONS", request("OPTIONS", "/claude-code/stop", marker), 404, notFound, Signal::none,
         false},
        {"an unlisted GET", request("GET", "/claude-code/stop", marker), 404, notFound,
         Signal::none, false},
        {"a POST without the marker", request("POST", "/claude-code/stop"), 404, notFound,
         Signal::none, false},
        {"a marked POST to an unlisted path", request("POST", "/elsewhere", marker, "{}"), 404,
         notFound, Signal::none, false},
        {"Stop", request("POST", "/claude-code/stop", marker), 200, ok, Signal::claudeCode, false},
        {"Notification with the earlier marker, empty",
         request("POST", "/claude-code/notification", {{"x-ai-wimble", ""}}), 200, ok,
         Signal::claudeCode, false},
        {"a browser event",
         request("POST", "/browser/event", marker, R"({"kind":"done"})"),
         200,
         {},
         Signal::browserEvent,
         true},
        {"a Safari hello",
         request("POST", "/browser/hello", {{"x-quelp", "1"}, {"x-browser", "safari"}}),
         200,
         {},
         Signal::hello,
         true},
        {"a Chrome hello over HTTP",
         request("POST", "/browser/hello", {{"x-quelp", "1"}, {"x-browser", "chrome"}}),
         200,
         {},
         Signal::none,
         true},
    };
    for (const Case &c : cases) {
        Fixture fixture;
        const HTTPRouteResult result = ServerRoutes::route(c.request, fixture.state);
        EXPECT_EQ(result.status, c.status) << c.what;
        if (c.body.isEmpty()) {
            EXPECT_EQ(json(result.body).value("ok"), true) << c.what;
        } else {
            EXPECT_EQ(result.body, c.body) << c.what;
        }
        EXPECT_EQ(kindOf(result.signal), c.signal) << c.what;
        EXPECT_EQ(result.contact.has_value(), c.contact) << c.what;
        EXPECT_EQ(fixture.statusBuilt, 0) << c.what; // only GET /status builds the report
    }
}

TEST(ServerRoutes, TheConfigReplyCarriesOk) {
    Fixture fixture;
    const HTTPRouteResult result =
        ServerRoutes::route(request("POST", "/browser/event", {{"x-quelp", "1"}}), fixture.state);
    EXPECT_EQ(json(result.body), (QJsonObject{{"type", "config"},
                                              {"pasteGuardEnabled", true},
                                              {"customWords", QJsonArray{"Falcon"}},
                                              {"ok", true}}));
    EXPECT_EQ(fixture.configBuilt, 1);
}

TEST(ServerRoutes, StatusIsBuiltOnlyWhenAskedFor) {
    Fixture fixture;
    (void)ServerRoutes::route(request("GET", "/ping"), fixture.state);
    (void)ServerRoutes::route(request("POST", "/claude-code/stop", {{"x-quelp", "1"}}),
                              fixture.state);
    EXPECT_EQ(fixture.statusBuilt, 0);
    EXPECT_EQ(fixture.configBuilt, 0);
    const HTTPRouteResult status = ServerRoutes::route(request("GET", "/status"), fixture.state);
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(status.body, "{\n  \"version\" : \"1.0\"\n}");
    EXPECT_EQ(fixture.statusBuilt, 1);
    // A refused request builds nothing either.
    (void)ServerRoutes::route(request("GET", "/status", {{"origin", "https://a.example"}}),
                              fixture.state);
    EXPECT_EQ(fixture.statusBuilt, 1);
}

TEST(ServerRoutes, ClaudeCodeSignalsReadTheHeadersAndTheBodyOnce) {
    struct Case {
        const char *what;
        QString path;
        std::optional<QString> pid;
        std::optional<QString> term;
        QByteArray body;
        ClaudeCodeSignal expected;
    };
    ClaudeCodeSignal full;
    full.kind = AlertKind::done;
    full.hook.sessionID = "s1";
    full.hook.cwd = "/work/app";
    full.hook.message = "hi";
    full.hook.backgroundTasks = QJsonArray{QJsonObject{{"status", "running"}}};
    full.pid = 12345;
    full.termProgram = "iTerm.app";
    const auto withPid = [](qint32 pid, AlertKind kind = AlertKind::done) {
        ClaudeCodeSignal signal;
        signal.kind = kind;
        signal.pid = pid;
        return signal;
    };
    ClaudeCodeSignal waiting = withPid(0, AlertKind::needsYou);
    waiting.hook.notificationType = "idle_prompt";
    const QList<Case> cases{
        {"a whole Stop", "/claude-code/stop", "12345", "iTerm.app",
         R"({"session_id":"s1","cwd":"/work/app","message":"hi","hook_event_name":"Stop",)"
         R"("background_tasks":[{"status":"running"}]})",
         full},
        {"a Notification", "/claude-code/notification", std::nullopt, std::nullopt,
         R"({"notification_type":"idle_prompt"})", waiting},
        {"a negative pid", "/claude-code/stop", "-7", std::nullopt, "{}", withPid(-7)},
        {"a pid beyond 32 bits", "/claude-code/stop", "99999999999", std::nullopt, "{}",
         withPid(0)},
        {"a pid with a plus", "/claude-code/stop", "+5", std::nullopt, "{}", withPid(5)},
        {"a pid that is no number", "/claude-code/stop", "12a", std::nullopt, "{}", withPid(0)},
        {"an empty pid", "/claude-code/stop", "", std::nullopt, "{}", withPid(0)},
        {"a body that is not JSON", "/claude-code/stop", std::nullopt, std::nullopt, "not json",
         withPid(0)},
        {"an array", "/claude-code/stop", std::nullopt, std::nullopt, "[1,2]", withPid(0)},
        {"a bare value", "/claude-code/stop", std::nullopt, std::nullopt, "42", withPid(0)},
        {"no body", "/claude-code/stop", std::nullopt, std::nullopt, "", withPid(0)},
        {"keys of the wrong type", "/claude-code/stop", std::nullopt, std::nullopt,
         R"({"session_id":7,"message":null,"background_tasks":{}})", withPid(0)},
    };
    for (const Case &c : cases) {
        QMap<QString, QString> headers{{"x-quelp", "1"}};
        if (c.pid)
            headers.insert("x-claude-pid", *c.pid);
        if (c.term)
            headers.insert("x-term-program", *c.term);
        Fixture fixture;
        const HTTPRouteResult result =
            ServerRoutes::route(request("POST", c.path, headers, c.body), fixture.state);
        EXPECT_EQ(result.body, ok) << c.what;
        ASSERT_TRUE(std::holds_alternative<ClaudeCodeSignal>(result.signal)) << c.what;
        EXPECT_EQ(std::get<ClaudeCodeSignal>(result.signal), c.expected) << c.what;
    }
}

TEST(ServerRoutes, BrowserRoutesNoteTheContactAsNamed) {
    Fixture fixture;
    const auto post = [&](const QString &path, const std::optional<QString> &browser,
                          const QByteArray &body) {
        QMap<QString, QString> headers{{"x-quelp", "1"}};
        if (browser)
            headers.insert("x-browser", *browser);
        return ServerRoutes::route(request("POST", path, headers, body), fixture.state);
    };

    HTTPRouteResult event =
        post("/browser/event", "Safari", R"({"kind":"done","source":"claude","tabId":4})");
    ASSERT_TRUE(event.contact);
    EXPECT_EQ(event.contact->browser, "Safari"); // passed on as it came
    ASSERT_TRUE(std::holds_alternative<BrowserEvent>(event.signal));
    EXPECT_EQ(std::get<BrowserEvent>(event.signal).tabId, 4);
    EXPECT_EQ(std::get<BrowserEvent>(event.signal).source, "claude");

    event = post("/browser/event", std::nullopt, "[]");
    ASSERT_TRUE(event.contact);
    EXPECT_FALSE(event.contact->browser);
    EXPECT_EQ(std::get<BrowserEvent>(event.signal), BrowserEvent());

    const HTTPRouteResult hello = post("/browser/hello", "safari", R"({"aiTabs":2})");
    EXPECT_EQ(hello.contact->browser, "safari");
    ASSERT_TRUE(std::holds_alternative<BrowserHelloSignal>(hello.signal));
    EXPECT_EQ(std::get<BrowserHelloSignal>(hello.signal).browser, "safari");
    EXPECT_EQ(std::get<BrowserHelloSignal>(hello.signal).hello.aiTabs, 2);

    const HTTPRouteResult unnamed = post("/browser/hello", std::nullopt, R"({"aiTabs":2})");
    ASSERT_TRUE(unnamed.contact);
    EXPECT_FALSE(unnamed.contact->browser);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(unnamed.signal));
}

TEST(ServerRoutes, WebSocketMessages) {
    struct Case {
        const char *what;
        QByteArray content;
        bool contact;
        Signal signal;
        std::optional<QJsonObject> answer;
        QString helloBrowser;
    };
    const QList<Case> cases{
        {"a plain word", "hello", false, Signal::none, std::nullopt, {}},
        {"an array", "[1,2,3]", false, Signal::none, std::nullopt, {}},
        {"a number", "42", false, Signal::none, std::nullopt, {}},
        {"nothing", "", false, Signal::none, std::nullopt, {}},
        {"no type", "{}", true, Signal::none, std::nullopt, {}},
        {"a type that is no text", R"({"type":7})", true, Signal::none, std::nullopt, {}},
        {"an unlisted type", R"({"type":"unknown"})", true, Signal::none, std::nullopt, {}},
        {"ping", R"({"type":"ping"})", true, Signal::none, QJsonObject{{"type", "pong"}}, {}},
        {"an event",
         R"({"type":"event","kind":"done","tabId":4})",
         true,
         Signal::browserEvent,
         std::nullopt,
         {}},
        {"a hello without a browser", R"({"type":"hello"})", true, Signal::hello, config, "chrome"},
        {"a hello from another browser", R"({"type":"hello","browser":"firefox"})", true,
         Signal::hello, config, "chrome"},
        {"a Safari hello", R"({"type":"hello","browser":"safari","aiTabs":1})", true, Signal::hello,
         config, "safari"},
    };
    for (const Case &c : cases) {
        Fixture fixture;
        const MessageRouteResult result = ServerRoutes::message(c.content, fixture.state);
        EXPECT_EQ(result.contact.has_value(), c.contact) << c.what;
        if (result.contact) {
            EXPECT_FALSE(result.contact->browser) << c.what;
        }
        EXPECT_EQ(kindOf(result.signal), c.signal) << c.what;
        EXPECT_EQ(result.answer, c.answer) << c.what; // the config on a socket has no "ok"
        if (const auto *hello = std::get_if<BrowserHelloSignal>(&result.signal)) {
            EXPECT_EQ(hello->browser, c.helloBrowser) << c.what;
        }
    }
}

TEST(ServerRoutes, OriginPolicyForRequestsAndHandshakes) {
    const AddonOriginPolicy storeOnly{
        "https://chromewebstore.google.com/detail/quelp/" + ourChromeID + "?hl=en", false};
    const AddonOriginPolicy anyChrome{std::nullopt, true};
    struct Case {
        QString origin;
        bool storeOnly;
        bool anyChrome;
    };
    const QList<Case> cases{
        {"chrome-extension://" + ourChromeID, true, true},
        {"chrome-extension://" + ourChromeID + "/", true, true},
        {"chrome-extension://" + QString(32, u'b'), false, true},
        {"safari-web-extension://anything", true, true},
        {"https://claude.ai", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ServerRoutes::handshakeAllowed(c.origin, storeOnly), c.storeOnly)
            << c.origin.toStdString();
        EXPECT_EQ(ServerRoutes::handshakeAllowed(c.origin, anyChrome), c.anyChrome)
            << c.origin.toStdString();
        if (c.origin.isEmpty())
            continue; // an HTTP request without Origin is not tested at all
        Fixture fixture(storeOnly);
        const HTTPRouteResult result =
            ServerRoutes::route(request("GET", "/ping", {{"origin", c.origin}}), fixture.state);
        EXPECT_EQ(result.status, c.storeOnly ? 200 : 403) << c.origin.toStdString();
    }
}
