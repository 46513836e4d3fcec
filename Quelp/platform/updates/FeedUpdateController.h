#pragma once

#include "Quelp/platform/updates/UpdateController.h"

#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Our own small updater: fetches the feed over HTTP(S), keeps the newest item that is newer than
// the running version and correctly signed with the configured Ed25519 key, and tells the
// delegate. It only reports: nothing it fetches is downloaded further or run.
class FeedUpdateController : public UpdateController {
    Q_OBJECT
public:
    static constexpr int scheduleMs = 24 * 60 * 60 * 1000; // one automatic check a day
    static constexpr int timeoutMs = 15 * 1000;

    // `publicKey` is the configured Base64 key text; the delegate must outlive this object.
    FeedUpdateController(QUrl feed, QByteArray publicKey, QString currentVersion,
                         UpdateDelegate *delegate, QObject *parent = nullptr);

    void startUpdater() override;
    void checkForUpdates() override;
    bool checking() const { return !m_reply.isNull(); }

private:
    void finished(QNetworkReply *reply);

    QUrl m_feed;
    QByteArray m_publicKey;
    QString m_currentVersion;
    UpdateDelegate *m_delegate;
    QNetworkAccessManager *m_network;
    QTimer *m_schedule = nullptr;
    QPointer<QNetworkReply> m_reply;
};
