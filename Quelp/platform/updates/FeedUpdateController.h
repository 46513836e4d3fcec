#pragma once

#include "Quelp/platform/updates/UpdateController.h"

#include <QUrl>
#include <memory>

class HTTPClient;
struct HTTPClientReply;
class QTimer;

// Our own small updater: fetches the feed over HTTP(S), keeps the newest item that is newer than
// the running version and correctly signed with the configured Ed25519 key, and tells the
// delegate. It only reports: nothing it fetches is downloaded further or run.
class FeedUpdateController : public UpdateController {
    Q_OBJECT
public:
    static constexpr int scheduleMs = 24 * 60 * 60 * 1000; // one automatic check a day
    static constexpr int timeoutMs = 15 * 1000;

    // `publicKey` is the configured Base64 key text; the delegate and the client must outlive
    // this object.
    FeedUpdateController(QUrl feed, QByteArray publicKey, QString currentVersion,
                         UpdateDelegate *delegate, HTTPClient &http, QObject *parent = nullptr);
    ~FeedUpdateController() override;

    void startUpdater() override;
    void checkForUpdates() override;
    bool checking() const { return m_call != 0; }

private:
    void finished(const HTTPClientReply &reply);

    QUrl m_feed;
    QByteArray m_publicKey;
    QString m_currentVersion;
    UpdateDelegate *m_delegate;
    HTTPClient &m_http;
    QTimer *m_schedule = nullptr;
    quint64 m_call = 0; // the check running, if any
    // Tells a check's answer whether this object is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
