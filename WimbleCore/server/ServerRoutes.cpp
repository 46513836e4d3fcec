#include "WimbleCore/server/ServerRoutes.h"

#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/browser/AddonOrigin.h"

#include <QJsonDocument>

namespace {

const QByteArray forbidden = QByteArrayLiteral(R"({"error":"forbidden"})");
const QByteArray notFound = QByteArrayLiteral(R"({"error":"not found"})");

std::optional<QString> header(const HTTPRequest &request, const QString &name) {
    const auto found = request.headers.constFind(name);
    if (found == request.headers.cend())
        return std::nullopt;
    return found.value();
}

std::optional<QJsonObject> object(const QByteArray &bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

bool ourHostName(const QString &name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("127.0.0.1") || lower == QLatin1String("localhost");
}

// A web page that rebinds its own host name to 127.0.0.1 reaches us with its name in Host (and
// no Origin on simple GETs), so only our own address or name is let through, on our port when a
// port is named. Our clients (curl in the hook script, the add-ons) always send one of those; a
// bare "localhost" or "127.0.0.1" comes from simple clients that leave the port out, and a
// request with no Host at all comes from no browser.
bool hostAllowed(const HTTPRequest &request, quint16 httpPort) {
    const std::optional<QString> host = header(request, QStringLiteral("host"));
    if (!host)
        return true;
    const qsizetype colon = host->lastIndexOf(u':');
    if (colon < 0)
        return ourHostName(*host);
    bool ok = false;
    const uint port = host->mid(colon + 1).toUInt(&ok, 10);
    return ok && port == httpPort && ourHostName(host->left(colon));
}

bool marked(const HTTPRequest &request) {
    return request.headers.contains(QStringLiteral("x-quelp")) ||
           request.headers.contains(QStringLiteral("x-ai-wimble"));
}

QJsonObject config(const RouteState &state) {
    return state.configMessage ? state.configMessage() : QJsonObject();
}

HTTPRouteResult claudeCode(const HTTPRequest &request, const QJsonObject &payload) {
    ClaudeCodeSignal signal;
    signal.kind = request.path.endsWith(u"stop") ? AlertKind::done : AlertKind::needsYou;
    signal.hook = ClaudeCodeHook::fromJson(payload);
    signal.pid = ServerRoutes::processID(header(request, QStringLiteral("x-claude-pid")));
    signal.termProgram = request.headers.value(QStringLiteral("x-term-program"));
    return {200, QByteArrayLiteral(R"({"ok":true})"), std::nullopt, signal};
}

HTTPRouteResult browserHello(const HTTPRequest &request, const QJsonObject &payload,
                             const RouteState &state) {
    const std::optional<QString> browser = header(request, QStringLiteral("x-browser"));
    HTTPRouteResult result{200, ServerRoutes::configReply(config(state)), ContactNoted{browser},
                           std::monostate()};
    // Only Safari's add-on says hello over HTTP; a Chrome hello comes on its socket.
    if (browser == QStringLiteral("safari"))
        result.signal = BrowserHelloSignal{*browser, BrowserHello::fromJson(payload)};
    return result;
}

} // namespace

bool AddonOriginPolicy::allows(const QString &origin) const {
    return AddonOrigin::isAllowed(origin, AddonOrigin::chromeID(chromeStoreURL), anyChrome);
}

namespace ServerRoutes {

qint32 processID(const std::optional<QString> &header) {
    if (!header)
        return 0;
    bool ok = false;
    const int pid = header->toInt(&ok, 10);
    return ok ? pid : 0;
}

QByteArray configReply(const QJsonObject &configMessage) {
    QJsonObject reply = configMessage;
    reply.insert(QStringLiteral("ok"), true);
    return JsonWriter::compact(reply);
}

bool handshakeAllowed(const QString &origin, const AddonOriginPolicy &policy) {
    return policy.allows(origin);
}

bool answersAlone(const HTTPRequest &request) {
    // Only GET /status reads the app's state, and only a marked POST can signal; whatever the
    // host and origin checks make of these, the main thread decides.
    if (request.method == u"GET")
        return request.path != u"/status";
    return !(request.method == u"POST" && marked(request));
}

HTTPRouteResult route(const HTTPRequest &request, const RouteState &state) {
    if (!hostAllowed(request, state.httpPort))
        return {403, forbidden, std::nullopt, std::monostate()};
    if (const std::optional<QString> origin = header(request, QStringLiteral("origin")))
        if (!state.origins.allows(*origin))
            return {403, forbidden, std::nullopt, std::monostate()};

    if (request.method == u"GET" && request.path == u"/ping")
        return {200, QByteArrayLiteral(R"({"app":"Quelp","ok":true})"), std::nullopt,
                std::monostate()};
    if (request.method == u"GET" && request.path == u"/status")
        return {200, state.statusJSON ? state.statusJSON() : QByteArray(), std::nullopt,
                std::monostate()};
    if (request.method != u"POST" || !marked(request))
        return {404, notFound, std::nullopt, std::monostate()};

    // Parsed before the path is looked at: a marked POST to an unlisted path is read and dropped.
    const QJsonObject payload = object(request.body).value_or(QJsonObject());
    if (request.path == u"/claude-code/stop" || request.path == u"/claude-code/notification")
        return claudeCode(request, payload);
    if (request.path == u"/browser/event")
        return {200, configReply(config(state)),
                ContactNoted{header(request, QStringLiteral("x-browser"))},
                BrowserEvent::fromJson(payload)};
    if (request.path == u"/browser/hello")
        return browserHello(request, payload, state);
    return {404, notFound, std::nullopt, std::monostate()};
}

MessageRouteResult message(const QByteArray &content, const RouteState &state) {
    const std::optional<QJsonObject> message = object(content);
    if (!message)
        return {}; // not a JSON object: dropped without a word, not even as contact
    MessageRouteResult result{ContactNoted{}, std::monostate(), std::nullopt};
    const QJsonValue typeValue = message->value(QStringLiteral("type"));
    if (!typeValue.isString())
        return result;
    const QString type = typeValue.toString();
    if (type == u"event") {
        result.signal = BrowserEvent::fromJson(*message);
    } else if (type == u"ping") {
        result.answer = QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")}};
    } else if (type == u"hello") {
        const QString browser = message->value(QStringLiteral("browser")).toString() == u"safari"
                                    ? QStringLiteral("safari")
                                    : QStringLiteral("chrome");
        result.signal = BrowserHelloSignal{browser, BrowserHello::fromJson(*message)};
        result.answer = config(state);
    }
    return result;
}

} // namespace ServerRoutes
