/*
 * Sends a JSON body to a route of the relay and reduces the outcome to a status and an object.
 * Refused addresses and transport failures both arrive as status 0, so callers have one path for
 * "no answer". The returned Call lets them abort the request.
 */
#include "Quelp/phone/RelayClient.h"

#include "Quelp/platform/network/HTTPClient.h"
#include "WimbleCore/base/Log.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

RelayClient::RelayClient(HTTPClient &http, QObject *parent) : QObject(parent), m_http(http) {}

void RelayClient::Call::abort() {
    // A default-constructed handle, as post returns for a refused relay, has no client and aborts
    // nothing.
    if (m_http)
        m_http->abort(m_id);
}

QUrl RelayClient::routeURL(const QUrl &relay, const QString &route) {
    QUrl url = relay;
    QString path = url.path();
    // Both "/v1" and "/v1/" with route "status" give "/v1/status"; an empty path gives "/status".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + route);
    return url;
}

RelayClient::Call RelayClient::post(const QUrl &relay, const QString &route,
                                    const RelayRequest::Body &body, Answer answer) {
    if (!PairingLink::isAllowedRelay(relay)) {
        // Signed requests and signing keys never travel in the clear.
        Log::line(QStringLiteral("Quelp: phone relay refused (not https): %1").arg(relay.host()));
        // Answered from the event loop, so that post has returned and the caller has stored its
        // handle before the callback runs.
        QTimer::singleShot(0, this, [answer] { answer(0, {}); });
        return {};
    }
    QJsonObject json;
    for (auto it = body.cbegin(); it != body.cend(); ++it)
        json.insert(it.key(), it.value());
    HTTPClientRequest request;
    request.method = HTTPClientRequest::Method::post;
    request.url = routeURL(relay, route);
    request.contentType = "application/json";
    request.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    request.timeoutMs = timeoutMs;
    // Redirects could carry a signed body elsewhere; the relay answers directly.
    request.followRedirects = false;
    QPointer<RelayClient> self(this);
    const quint64 id = m_http.send(request, [self, answer](const HTTPClientReply &reply) {
        if (!self)
            return;
        // An HTTP error status still is an answer; only transport failures count as none.
        if (reply.transportFailed || reply.status == 0) {
            answer(0, {});
            return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        // A body that is not a JSON object keeps its HTTP status and comes with an empty object.
        answer(reply.status, doc.isObject() ? doc.object() : QJsonObject());
    });
    return Call(&m_http, id);
}
