/*
 * Sends requests through one QNetworkAccessManager and answers each through its callback. send()
 * files the reply under a new id and returns; the finished signal later removes the entry, turns
 * the reply into an HTTPClientReply and calls done. abort() looks the reply up by that id and
 * makes it finish early along the same path.
 */
#include "Quelp/platform/network/backend/QtHTTPClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A 404 has error code 203, so failed is set, transportFailed is not, and status is 404. A refused
// connection has code 1, so both are set and status stays 0.
HTTPClientReply replyOf(QNetworkReply &reply) {
    HTTPClientReply answer;
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = code.isValid() ? code.toInt() : 0;
    const QNetworkReply::NetworkError error = reply.error();
    answer.failed = error != QNetworkReply::NoError;
    // Error codes below 200 are transport failures (refused, time-out, TLS, aborted); above,
    // the server answered with an HTTP status.
    answer.transportFailed = answer.failed && error < 200;
    if (answer.failed)
        answer.errorText = reply.errorString();
    answer.body = reply.readAll();
    return answer;
}

} // namespace

QtHTTPClient::QtHTTPClient(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

QtHTTPClient::~QtHTTPClient() = default;

quint64 QtHTTPClient::send(const HTTPClientRequest &request, Done done) {
    QNetworkRequest outgoing(request.url);
    if (!request.contentType.isEmpty())
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    if (request.timeoutMs > 0)
        outgoing.setTransferTimeout(request.timeoutMs);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                  : QNetworkRequest::ManualRedirectPolicy);
    if (request.alwaysNetwork)
        outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                              QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = request.method == HTTPClientRequest::Method::post
                               ? m_network->post(outgoing, request.body)
                               : m_network->get(outgoing);
    const quint64 call = m_nextCall++;
    m_calls.insert(call, reply);
    connect(reply, &QNetworkReply::finished, this, [this, call, reply, done = std::move(done)] {
        // The entry goes first, so an abort of this id from inside done finds nothing; deleteLater
        // keeps the reply alive while its own signal is running.
        m_calls.remove(call);
        reply->deleteLater();
        done(replyOf(*reply));
    });
    return call;
}

void QtHTTPClient::abort(quint64 call) {
    // An id that is unknown or already answered yields a null pointer.
    if (const QPointer<QNetworkReply> reply = m_calls.value(call))
        reply->abort();
}
