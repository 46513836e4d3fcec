/*
 * Declares an HTTP client that numbers its calls and keeps the running ones findable for abort.
 */
#pragma once

#include "Quelp/platform/network/HTTPClient.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP(S) client over QNetworkAccessManager, which verifies TLS by default.
class QtHTTPClient : public QObject, public HTTPClient {
public:
    explicit QtHTTPClient(QObject *parent = nullptr);
    ~QtHTTPClient() override;

    quint64 send(const HTTPClientRequest &request, Done done) override;
    void abort(quint64 call) override;

private:
    QNetworkAccessManager *m_network;
    quint64 m_nextCall = 1;
    // Holds running calls only; a QPointer turns null if its reply is deleted elsewhere.
    QHash<quint64, QPointer<QNetworkReply>> m_calls;
};
