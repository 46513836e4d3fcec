#include "Quelp/platform/updates/FeedUpdateController.h"

#include "Quelp/platform/updates/UpdateFeed.h"
#include "Quelp/platform/updates/UpdateSignature.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

FeedUpdateController::FeedUpdateController(QUrl feed, QByteArray publicKey, QString currentVersion,
                                           UpdateDelegate *delegate, QObject *parent)
    : UpdateController(parent), m_feed(std::move(feed)), m_publicKey(std::move(publicKey)),
      m_currentVersion(std::move(currentVersion)), m_delegate(delegate),
      m_network(new QNetworkAccessManager(this)) {}

void FeedUpdateController::startUpdater() {
    if (!m_schedule) {
        m_schedule = new QTimer(this);
        m_schedule->setInterval(scheduleMs);
        connect(m_schedule, &QTimer::timeout, this, &FeedUpdateController::checkForUpdates);
        m_schedule->start();
    }
    checkForUpdates();
}

void FeedUpdateController::checkForUpdates() {
    if (m_reply) // one check at a time; the running one will report
        return;
    if (!m_feed.isValid() ||
        (m_feed.scheme() != QLatin1String("https") && m_feed.scheme() != QLatin1String("http"))) {
        m_delegate->updateCycleAborted(QStringLiteral("The update feed address is not valid."));
        return;
    }
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void FeedUpdateController::finished(QNetworkReply *reply) {
    reply->deleteLater();
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        m_delegate->updateCycleAborted(reply->errorString());
        return;
    }
    const std::optional<QByteArray> key = UpdateSignature::publicKeyFromBase64(m_publicKey);
    if (!key) {
        m_delegate->updateCycleAborted(QStringLiteral("The update signing key is not valid."));
        return;
    }
    const UpdateFeed::Outcome outcome =
        UpdateFeed::evaluate(reply->readAll(), *key, m_currentVersion);
    if (const auto *item = std::get_if<UpdateItem>(&outcome))
        m_delegate->validUpdateFound(*item);
    else if (const auto *failure = std::get_if<UpdateFeed::Failure>(&outcome))
        m_delegate->updateCycleAborted(failure->error);
    else
        m_delegate->noUpdateFound();
}
