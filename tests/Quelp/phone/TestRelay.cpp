/*
 * Takes requests from the loopback server and answers them from the pairings map. handle() parses
 * and records a request, then lets the hook, the held routes and the cued statuses act before
 * answer() does the route's own work. A pairing must be created through "pairings" before a signed
 * route can find its key, and "register" must follow before "send" or "test" is accepted.
 * Malformed and wrongly signed requests leave a line in rejections. SimulatedPhone is the other
 * end: it builds bodies from a pairing link, posts them over HTTP and opens the deliveries with
 * the link's keys.
 */
#include "tests/Quelp/phone/TestRelay.h"

#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

// The names stand in sorted order because callers compare them with body.keys() by ==, where order
// counts too; an extra key fails like a missing one. An empty list marks an unknown route, which
// answer() turns into 404.
QStringList expectedKeys(const QString &route) {
    if (route == QLatin1String("pairings"))
        return {"pairingId", "signingKey"};
    if (route == QLatin1String("status") || route == QLatin1String("unpair"))
        return {"pairingId", "sig", "ts"};
    if (route == QLatin1String("send") || route == QLatin1String("test"))
        return {"pairingId", "payload", "sig", "ts"};
    if (route == QLatin1String("register"))
        return {"apnsEnv", "apnsToken", "nameEnc", "pairingId", "sig", "ts"};
    if (route == QLatin1String("prefs"))
        return {"pairingId", "prefsEnc", "sig", "ts"};
    return {};
}

// True for unpadded base64url of exactly `size` bytes: 16 bytes take 22 characters, 32 take 43.
// Text that does not decode gives false.
bool decodesTo(const QString &text, int size) {
    const auto bytes = RelayCrypto::fromB64url(text);
    return bytes && bytes->size() == size && !text.contains('=');
}

} // namespace

TestRelay::TestRelay(const QString &basePath, QObject *parent)
    : QObject(parent), basePath_(basePath),
      http_([this](const LoopbackHttp::Request &request) { return handle(request); }) {}

QList<TestRelay::Call> TestRelay::callsTo(const QString &route) const {
    QList<Call> out;
    for (const Call &call : calls)
        if (call.route == route)
            out.append(call);
    return out;
}

LoopbackHttp::Response TestRelay::json(int status, const QJsonObject &object) {
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

std::optional<LoopbackHttp::Response> TestRelay::handle(const LoopbackHttp::Request &request) {
    const QString prefix = basePath_ + '/';
    if (request.method != "POST" || !request.path.startsWith(prefix)) {
        rejections << "bad request line " + request.method + " " + request.path;
        return json(400);
    }
    if (request.headers.value("content-type") != "application/json")
        rejections << "content type " + request.headers.value("content-type");
    const QString route = request.path.mid(prefix.size());
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    RelayRequest::Body body;
    bool allText = doc.isObject();
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); allText && it != object.end(); ++it) {
        allText = it.value().isString();
        body.insert(it.key(), it.value().toString());
    }
    // Recorded before the body is judged, so refused and held requests show in `calls` too; a held
    // one keeps status 0.
    calls.append({route, body, 0});
    if (!allText) {
        rejections << route + ": body is not an object of texts";
        return calls.last().status = 400, json(400);
    }
    // The hook runs before `held` and `cued` are read, so what it changes there already counts for
    // this request.
    if (onRequest)
        onRequest(calls.last());
    if (held.contains(route))
        return std::nullopt;
    LoopbackHttp::Response response;
    // Each cued status serves one request: {503} fails the first, and the next gets the route's
    // own answer. The route's work is skipped, so a cued 200 for "pairings" creates no pairing.
    if (!cued.value(route).isEmpty()) {
        response = json(cued[route].takeFirst());
        // A cued answer still checks what came in.
        if (route != "pairings" && pairings.contains(body.value("pairingId"))) {
            const QString problem = checkSigned(route, body);
            if (!problem.isEmpty())
                rejections << problem;
        }
    } else {
        response = answer(route, body);
    }
    calls.last().status = response.status;
    return response;
}

// Returns the first problem found, or an empty string for a good request. The caller must know
// that the pairing exists, since an absent one would give an empty key.
QString TestRelay::checkSigned(const QString &route, const RelayRequest::Body &body) const {
    if (body.keys() != expectedKeys(route))
        return route + ": keys " + body.keys().join(',');
    static const QRegularExpression digits("^[1-9][0-9]*$");
    const QString ts = body.value("ts");
    if (!digits.match(ts).hasMatch())
        return route + ": time stamp " + ts;
    // Measured against the system clock in both directions: 300 seconds off passes, 301 fails. A
    // number too long for 64 bits converts to 0 and fails here as well.
    if (qAbs(ts.toLongLong() - QDateTime::currentSecsSinceEpoch()) > allowedSkewSeconds)
        return route + ": stale time stamp " + ts;
    const Pairing pairing = pairings.value(body.value("pairingId"));
    const std::optional<QStringList> fields = RelayRequest::signedFields(route, body);
    const std::optional<QByteArray> sig = RelayCrypto::fromB64url(body.value("sig"));
    // An HMAC-SHA256 has 32 bytes, which is 43 characters of unpadded base64url; a padded one has
    // 44 and is refused.
    if (!fields || !sig || body.value("sig").size() != 43)
        return route + ": signature form";
    const QByteArray expected =
        RelayCrypto::hmacSha256(pairing.signingKey, fields->join('\n').toUtf8());
    if (!RelayCrypto::equalMACs(*sig, expected))
        return route + ": signature does not match";
    return {};
}

LoopbackHttp::Response TestRelay::answer(const QString &route, const RelayRequest::Body &body) {
    const QString id = body.value("pairingId");
    if (route == "pairings") {
        if (body.keys() != expectedKeys(route) || !decodesTo(id, 16) ||
            !decodesTo(body.value("signingKey"), 32)) {
            rejections << "pairings: bad body";
            return json(400);
        }
        Pairing created;
        created.signingKey = *RelayCrypto::fromB64url(body.value("signingKey"));
        pairings.insert(id, created);
        return json(200, {{"ok", true}});
    }
    // An unknown route or pairing gets 404 without a line in rejections, so asking about a removed
    // pairing does not count as a broken request.
    if (expectedKeys(route).isEmpty())
        return json(404);
    if (!pairings.contains(id))
        return json(404);
    const QString problem = checkSigned(route, body);
    if (!problem.isEmpty()) {
        rejections << problem;
        return json(401);
    }
    Pairing &pairing = pairings[id];
    if (route == "status") {
        QJsonObject reply{{"registered", pairing.registered}};
        if (!pairing.nameEnc.isEmpty())
            reply.insert("nameEnc", pairing.nameEnc);
        if (!pairing.prefsEnc.isEmpty())
            reply.insert("prefsEnc", pairing.prefsEnc);
        return json(200, reply);
    }
    if (route == "send" || route == "test") {
        if (!pairing.registered)
            return json(410);
        // A payload that does not decode counts as 0 bytes, so one test refuses it along with
        // anything under 28.
        if (RelayCrypto::fromB64url(body.value("payload")).value_or(QByteArray()).size() < 28) {
            rejections << route + ": payload is not a sealed box";
            return json(400);
        }
        deliveries.append({route, id, body.value("payload")});
        return json(200, {{"ok", true}});
    }
    if (route == "unpair") {
        pairings.remove(id);
        return json(200, {{"ok", true}});
    }
    if (route == "register") {
        pairing.registered = true;
        pairing.nameEnc = body.value("nameEnc");
        pairing.apnsToken = body.value("apnsToken");
        pairing.apnsEnv = body.value("apnsEnv");
        return json(200, {{"ok", true}});
    }
    // Preferences are accepted before registration as well, since only the pairing has to exist.
    pairing.prefsEnc = body.value("prefsEnc"); // "prefs"
    return json(200, {{"ok", true}});
}

int postJson(const QUrl &url, const QByteArray &body) {
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = network.post(request, body);
    // Qt finishes the reply from the event loop. After 10 seconds without an answer the status
    // attribute is unset and toInt() gives 0.
    TestEnv::waitFor([reply] { return reply->isFinished(); }, 10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

namespace {
QByteArray bodyBytes(const RelayRequest::Body &body) {
    QJsonObject object;
    for (auto it = body.begin(); it != body.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
QUrl routeOf(const PairingLink &link, const QString &route) {
    QUrl url = link.relay;
    url.setPath(url.path() + (url.path().endsWith('/') ? "" : "/") + route);
    return url;
}
} // namespace

int SimulatedPhone::registerAs(const QString &phoneName, const QString &ts) {
    return postJson(routeOf(link, "register"), bodyBytes(RelayRequest::registerPhone(
                                                   link, "apns-token", "sandbox", phoneName, ts)));
}

int SimulatedPhone::uploadPrefs(const PhonePrefs &prefs) {
    return postJson(routeOf(link, "prefs"),
                    bodyBytes(*RelayRequest::prefs(link, prefs, RelayRequest::now())));
}

QList<PhoneAlert> SimulatedPhone::opened(const TestRelay &relay) const {
    QList<PhoneAlert> alerts;
    // Deliveries that do not open with this phone's keys are left out, so the count of alerts
    // proves the sealing as well as the arrival.
    for (const TestRelay::Delivery &delivery : relay.deliveries)
        if (delivery.pairingId == link.pairingID)
            if (const auto alert = PhoneAlert::open(delivery.payload, link.keys()))
                alerts.append(*alert);
    return alerts;
}
