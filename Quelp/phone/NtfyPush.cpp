/*
 * Publishes an alert to an ntfy server as a JSON POST and reports the result as a sentence for the
 * user. sendNtfy() asks the topic source afresh on each call, builds the request with body() and
 * words the reply with outcome(). Nothing about an alert is kept in the object after the request
 * is handed over.
 */
#include "Quelp/phone/NtfyPush.h"

#include "Quelp/phone/RelayClient.h"
#include "Quelp/platform/network/HTTPClient.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// White space and line breaks at both ends.
QString trimmedTopic(const QString &topic) {
    return topic.trimmed();
}

} // namespace

NtfyPush::NtfyPush(QUrl server, TopicSource topic, HTTPClient &http, QObject *parent)
    : QObject(parent), m_server(std::move(server)), m_topic(std::move(topic)), m_http(http) {
    // sendNtfy() calls the source without checking it.
    Q_ASSERT(m_topic);
}

NtfyPush &NtfyPush::shared() {
    return SharedInstance<NtfyPush>::get();
}

QUrl NtfyPush::defaultServer() {
    return QUrl(PhoneLink::ntfyServerURL() + QLatin1Char('/'));
}

QJsonObject NtfyPush::body(const QString &topic, const QString &title, const QString &message,
                           AlertKind kind, const std::optional<QString> &click) {
    // ntfy shows these tags as emoji. Priority 3 is its default and 4 is high, so an alert that is
    // not a finished one stands out more.
    const bool done = kind == AlertKind::done;
    QJsonObject json{{QStringLiteral("topic"), trimmedTopic(topic)},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("tags"), QJsonArray{done ? QStringLiteral("white_check_mark")
                                                              : QStringLiteral("raising_hand")}},
                     {QStringLiteral("priority"), done ? 3 : 4}};
    // Any other link is left out and the alert still goes out without it. The comparison is
    // case-sensitive.
    if (click && click->startsWith(QLatin1String("https://")))
        json.insert(QStringLiteral("click"), *click);
    return json;
}

QString NtfyPush::outcome(bool transportFailed, int status) {
    // Tested first: without an answer the status is 0, and the last sentence would read "error 0".
    if (transportFailed)
        return QStringLiteral("Couldn't send to your phone. Check your internet connection.");
    if (status == 200)
        return QStringLiteral("Sent to your phone and this computer.");
    return QStringLiteral(
               "Couldn't send to your phone right now (error %1). Try again in a minute.")
        .arg(status);
}

void NtfyPush::sendNtfy(const QString &title, const QString &message, AlertKind kind,
                        const std::optional<QString> &click,
                        std::function<void(const QString &outcome, bool sent)> report) {
    const QString topic = trimmedTopic(m_topic());
    // Without a topic nothing is sent, and `report` is not called either.
    if (topic.isEmpty())
        return;
    HTTPClientRequest request;
    request.method = HTTPClientRequest::Method::post;
    request.url = m_server;
    request.contentType = "application/json";
    request.body =
        QJsonDocument(body(topic, title, message, kind, click)).toJson(QJsonDocument::Compact);
    request.timeoutMs = RelayClient::timeoutMs;
    // The reply may arrive after this object is gone; the report is then dropped.
    QPointer<NtfyPush> self(this);
    m_http.send(request, [self, report](const HTTPClientReply &reply) {
        if (self && report)
            report(outcome(reply.transportFailed, reply.status),
                   !reply.transportFailed && reply.status == 200);
    });
}
