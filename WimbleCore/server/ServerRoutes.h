#pragma once

#include "WimbleCore/alerts/AlertSignals.h"
#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/server/HTTPRequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// What the local server decides about one request or message, without sockets: the checks, the
// answer and the one signal for the rest of the app. The server applies the result on the main
// thread; the transport only carries bytes.

// Which add-on origins are let in: the store link that names our Chrome add-on (its identifier
// is worked out again for every check) and whether any Chrome add-on may connect.
struct AddonOriginPolicy {
    std::optional<QString> chromeStoreURL;
    bool anyChrome = true;

    bool allows(const QString &origin) const;
};

// An add-on hello, for the browser it names ("safari" or "chrome").
struct BrowserHelloSignal {
    QString browser;
    BrowserHello hello;
    bool operator==(const BrowserHelloSignal &) const = default;
};

// A contact from an add-on, noted before its signal is handled; `browser` as the peer named it
// (any text), or none.
struct ContactNoted {
    std::optional<QString> browser;
    bool operator==(const ContactNoted &) const = default;
};

using RouteSignal =
    std::variant<std::monostate, ClaudeCodeSignal, BrowserEvent, BrowserHelloSignal>;

// What a route reads. Each text is built only when an answer needs it.
struct RouteState {
    quint16 httpPort = 0; // the port a Host header must name
    AddonOriginPolicy origins;
    std::function<QJsonObject()> configMessage; // the Paste Guard settings for the add-ons
    std::function<QByteArray()> statusJSON;     // the body of GET /status
};

struct HTTPRouteResult {
    int status = 200;
    QByteArray body;
    std::optional<ContactNoted> contact;
    RouteSignal signal;
};

struct MessageRouteResult {
    std::optional<ContactNoted> contact; // none for content that is not a JSON object
    RouteSignal signal;
    std::optional<QJsonObject> answer; // sent back to the socket the message came from
};

namespace ServerRoutes {

// The answer to one HTTP request, checks in order: host, origin, GET /ping, GET /status, the
// POST marker, then the routes by path.
HTTPRouteResult route(const HTTPRequest &request, const RouteState &state);

// True when the answer to `request` depends on nothing but the request and the fixed parts of
// `state` (port and origin policy), and it signals nothing: the server may answer it at once.
bool answersAlone(const HTTPRequest &request);

// The handling of one WebSocket message as it arrived (text or binary content).
MessageRouteResult message(const QByteArray &content, const RouteState &state);

// The WebSocket handshake check, with the Origin header as the handshake gave it (empty when
// missing, which is refused).
bool handshakeAllowed(const QString &origin, const AddonOriginPolicy &policy);

// The config message with "ok": true, as compact JSON: the answer to HTTP events and hellos.
QByteArray configReply(const QJsonObject &configMessage);

// A header read as a signed 32-bit decimal; 0 when missing or not such a number.
qint32 processID(const std::optional<QString> &header);

} // namespace ServerRoutes
