#pragma once

#include "Quelp/alerts/LegacyPush.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <functional>

class HTTPClient;

// The older plain phone path: one JSON publish request per alert to the root of the public ntfy
// server, the topic in the body. No queue, no retry.
class NtfyPush : public QObject, public LegacyPush {
    Q_OBJECT
public:
    using TopicSource = std::function<QString()>;

    // The ntfy server, the topic's source (the settings' ntfyTopic in the program) and the
    // client that sends.
    NtfyPush(QUrl server, TopicSource topic, HTTPClient &http, QObject *parent = nullptr);
    static NtfyPush &shared();
    static QUrl defaultServer();

    void sendNtfy(const QString &title, const QString &body, AlertKind kind,
                  const std::optional<QString> &click,
                  std::function<void(const QString &outcome, bool sent)> report) override;

    // The publish body; exposed for tests.
    static QJsonObject body(const QString &topic, const QString &title, const QString &message,
                            AlertKind kind, const std::optional<QString> &click);
    // The outcome sentence of a finished request (status 0 with transportFailed for no answer).
    static QString outcome(bool transportFailed, int status);

private:
    QUrl m_server;
    TopicSource m_topic;
    HTTPClient &m_http;
};
