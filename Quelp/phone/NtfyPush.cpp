#include "Quelp/phone/NtfyPush.h"

#include "Quelp/phone/RelayClient.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// White space and line breaks at both ends.
QString trimmedTopic(const QString &topic) {
    return topic.trimmed();
}

} // namespace

NtfyPush::NtfyPush(QUrl server, TopicSource topic, QObject *parent)
    : QObject(parent), m_server(std::move(server)), m_topic(std::move(topic)),
      m_network(new QNetworkAccessManager(this)) {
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
    const bool done = kind == AlertKind::done;
    QJsonObject json{{QStringLiteral("topic"), trimmedTopic(topic)},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("tags"), QJsonArray{done ? QStringLiteral("white_check_mark")
                                                              : QStringLiteral("raising_hand")}},
                     {QStringLiteral("priority"), done ? 3 : 4}};
    if (click && click->startsWith(QLatin1String("https://")))
        json.insert(QStringLiteral("click"), *click);
    return json;
}

QString NtfyPush::outcome(bool transportFailed, int status) {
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
    if (topic.isEmpty())
        return;
    QNetworkRequest request(m_server);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(RelayClient::timeoutMs);
    const QByteArray bytes =
        QJsonDocument(body(topic, title, message, kind, click)).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_network->post(request, bytes);
    connect(reply, &QNetworkReply::finished, this, [reply, report] {
        reply->deleteLater();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Error codes below 200 are transport failures (refused, time-out, TLS); above, the
        // server answered with an HTTP status.
        const bool transportFailed =
            reply->error() != QNetworkReply::NoError && reply->error() < 200;
        const int status = code.isValid() ? code.toInt() : 0;
        if (report)
            report(outcome(transportFailed, status), !transportFailed && status == 200);
    });
}
