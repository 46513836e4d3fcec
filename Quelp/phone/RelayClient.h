#pragma once

#include "WimbleCore/phone/RelayRequest.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// The relay calls: a JSON POST of a body to the relay address plus a route, 15 s time-out, TLS
// verified. A call never fails at the caller: it answers with the HTTP status (0 for no answer)
// and the reply's JSON object (empty when there is none), on the main thread.
class RelayClient : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(int status, const QJsonObject &json)>;

    explicit RelayClient(QObject *parent = nullptr);

    // A handle to abort the call with; an aborted call answers status 0 at once.
    class Call {
    public:
        Call() = default;
        explicit Call(QNetworkReply *reply) : m_reply(reply) {}
        void abort();

    private:
        QPointer<QNetworkReply> m_reply;
    };

    Call post(const QUrl &relay, const QString &route, const RelayRequest::Body &body,
              Answer answer);

    // The relay address with the route as one more path component.
    static QUrl routeURL(const QUrl &relay, const QString &route);

    static constexpr int timeoutMs = 15000;

private:
    QNetworkAccessManager *m_network;
};
