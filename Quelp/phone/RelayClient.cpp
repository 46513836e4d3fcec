#include "Quelp/phone/RelayClient.h"

#include "WimbleCore/base/Log.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

RelayClient::RelayClient(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {
    // Redirects could carry a signed body elsewhere; the relay answers directly.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void RelayClient::Call::abort() {
    if (m_reply)
        m_reply->abort();
}

QUrl RelayClient::routeURL(const QUrl &relay, const QString &route) {
    QUrl url = relay;
    QString path = url.path();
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
        QTimer::singleShot(0, this, [answer] { answer(0, {}); });
        return {};
    }
    QJsonObject json;
    for (auto it = body.cbegin(); it != body.cend(); ++it)
        json.insert(it.key(), it.value());
    QNetworkRequest request(routeURL(relay, route));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply =
        m_network->post(request, QJsonDocument(json).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, answer] {
        reply->deleteLater();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        // An HTTP error status still is an answer; only transport failures count as none.
        const bool transportFailed =
            !code.isValid() || (error != QNetworkReply::NoError && error < 200);
        if (transportFailed) {
            answer(0, {});
            return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        answer(code.toInt(), doc.isObject() ? doc.object() : QJsonObject());
    });
    return Call(reply);
}
