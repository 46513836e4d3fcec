// What arrives at the local server and what goes back: the HTTP routes in the order they are
// tried, and the WebSocket messages.
#include "Quelp/server/LocalServer.h"

#include "Quelp/server/SignalSink.h"
#include "Quelp/server/StatusReportSource.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/browser/AddonOrigin.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QByteArray forbidden = QByteArrayLiteral(R"({"error":"forbidden"})");
const QByteArray notFound = QByteArrayLiteral(R"({"error":"not found"})");

QJsonObject payloadOf(const QByteArray &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// A signed 32-bit decimal; 0 when missing or not such a number.
qint32 processID(const QString &header) {
    bool ok = false;
    const int pid = header.toInt(&ok, 10);
    return ok ? pid : 0;
}

std::optional<QString> header(const HTTPRequest &request, const QString &name) {
    const auto found = request.headers.constFind(name);
    if (found == request.headers.cend())
        return std::nullopt;
    return found.value();
}

} // namespace

bool LocalServer::originAllowed(const QString &origin) const {
    return AddonOrigin::isAllowed(origin, AddonOrigin::chromeID(chromeStoreURL_), anyChrome_);
}

// A web page that rebinds its own host name to 127.0.0.1 reaches us with its name in Host (and
// no Origin on simple GETs), so only our own address and port are let through. Our clients
// (curl in the hook script, the add-ons) always send one of those; a request with no Host at all
// comes from no browser.
bool LocalServer::hostAllowed(const HTTPRequest &request) const {
    const std::optional<QString> host = header(request, QStringLiteral("host"));
    if (!host)
        return true;
    const qsizetype colon = host->lastIndexOf(u':');
    if (colon < 0)
        return false;
    const QString name = host->left(colon).toLower();
    bool ok = false;
    const uint port = host->mid(colon + 1).toUInt(&ok, 10);
    return ok && port == httpPort_ &&
           (name == QLatin1String("127.0.0.1") || name == QLatin1String("localhost"));
}

LocalServer::Reply LocalServer::route(const HTTPRequest &request) {
    if (!hostAllowed(request))
        return {403, forbidden};
    if (const std::optional<QString> origin = header(request, QStringLiteral("origin")))
        if (!originAllowed(*origin))
            return {403, forbidden};

    if (request.method == u"GET" && request.path == u"/ping")
        return {200, QByteArrayLiteral(R"({"app":"Quelp","ok":true})")};
    if (request.method == u"GET" && request.path == u"/status")
        return {200, status_ ? status_->statusJSON() : fallbackStatus()};

    const bool marked = request.headers.contains(QStringLiteral("x-quelp")) ||
                        request.headers.contains(QStringLiteral("x-ai-wimble"));
    if (request.method != u"POST" || !marked)
        return {404, notFound};

    const QJsonObject payload = payloadOf(request.body);
    if (request.path == u"/claude-code/stop" || request.path == u"/claude-code/notification") {
        const AlertKind kind =
            request.path.endsWith(u"stop") ? AlertKind::done : AlertKind::needsYou;
        const qint32 pid = processID(request.headers.value(QStringLiteral("x-claude-pid")));
        const QString termProgram = request.headers.value(QStringLiteral("x-term-program"));
        if (sink_)
            sink_->handleClaudeCode(kind, payload, pid, termProgram);
        return {200, QByteArrayLiteral(R"({"ok":true})")};
    }
    if (request.path == u"/browser/event") {
        noteExtensionContact(header(request, QStringLiteral("x-browser")));
        if (sink_)
            sink_->handleBrowser(payload);
        return {200, configJSON()};
    }
    if (request.path == u"/browser/hello") {
        const std::optional<QString> browser = header(request, QStringLiteral("x-browser"));
        noteExtensionContact(browser);
        // Only Safari's add-on says hello over HTTP; a Chrome hello comes on its socket.
        if (browser == QStringLiteral("safari")) {
            const BrowserHello hello = BrowserHello::fromJson(payload);
            storeHello(*browser, hello);
            if (sink_)
                sink_->helloArrived(*browser, hello);
        }
        return {200, configJSON()};
    }
    return {404, notFound};
}

void LocalServer::handleWS(const QJsonObject &message, quint64 socket) {
    noteExtensionContact(std::nullopt);
    const QJsonValue typeValue = message.value(QStringLiteral("type"));
    if (!typeValue.isString())
        return;
    const QString type = typeValue.toString();
    if (type == u"event") {
        if (sink_)
            sink_->handleBrowser(message);
    } else if (type == u"ping") {
        sendTo({socket}, QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")}});
    } else if (type == u"hello") {
        const QString browser = message.value(QStringLiteral("browser")).toString() == u"safari"
                                    ? QStringLiteral("safari")
                                    : QStringLiteral("chrome");
        socketBrowser_.insert(socket, browser);
        refreshBrowsers();
        const BrowserHello hello = BrowserHello::fromJson(message);
        storeHello(browser, hello);
        if (sink_)
            sink_->helloArrived(browser, hello);
        sendTo({socket}, configMessage());
    }
}

QJsonObject LocalServer::configMessage() const {
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("config")},
        {QStringLiteral("pasteGuardEnabled"), Prefs::shared().pasteGuardEnabled()},
        {QStringLiteral("customWords"), QJsonArray::fromStringList(Prefs::shared().customWords())},
    };
}

QByteArray LocalServer::configJSON() const {
    QJsonObject reply = configMessage();
    reply.insert(QStringLiteral("ok"), true);
    return JsonWriter::compact(reply);
}

// Until the full status report is plugged in: the server's own part of it, in the same form.
QByteArray LocalServer::fallbackStatus() const {
    QStringList browsers = connectedBrowsers().values();
    browsers.sort();
    const QJsonObject report{
        {QStringLiteral("browserAddonConnected"), extensionConnected()},
        {QStringLiteral("browserAddonSockets"), openSockets()},
        {QStringLiteral("connectedBrowsers"), QJsonArray::fromStringList(browsers)},
    };
    JsonWriter::Style style;
    style.pretty = true;
    style.spaceBeforeColon = true;
    style.escapeSlashes = true;
    return JsonWriter::write(report, style);
}
