#pragma once

#include "WimbleCore/phone/RelayRequest.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <functional>

class HTTPClient;

// The relay calls: a JSON POST of a body to the relay address plus a route, 15 s time-out, TLS
// verified. A call never fails at the caller: it answers with the HTTP status (0 for no answer)
// and the reply's JSON object (empty when there is none), on the main thread.
class RelayClient : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(int status, const QJsonObject &json)>;

    explicit RelayClient(HTTPClient &http, QObject *parent = nullptr);

    // A handle to abort the call with; an aborted call answers status 0 at once.
    class Call {
    public:
        Call() = default;
        Call(HTTPClient *http, quint64 id) : m_http(http), m_id(id) {}
        void abort();

    private:
        HTTPClient *m_http = nullptr;
        quint64 m_id = 0;
    };

    Call post(const QUrl &relay, const QString &route, const RelayRequest::Body &body,
              Answer answer);

    // The relay address with the route as one more path component.
    static QUrl routeURL(const QUrl &relay, const QString &route);

    static constexpr int timeoutMs = 15000;

private:
    HTTPClient &m_http;
};
