#include "Quelp/platform/updates/FeedUpdateController.h"

#include "Quelp/platform/updates/UpdateFeed.h"
#include "Quelp/platform/updates/UpdateSignature.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

FeedUpdateController::FeedUpdateController(QUrl feed, QByteArray publicKey, QString currentVersion,
                                           UpdateDelegate *delegate, QObject *parent)
    : UpdateController(parent), feed_(std::move(feed)), publicKey_(std::move(publicKey)),
      currentVersion_(std::move(currentVersion)), delegate_(delegate),
      network_(new QNetworkAccessManager(this)) {}

void FeedUpdateController::startUpdater() {
    if (!schedule_) {
        schedule_ = new QTimer(this);
        schedule_->setInterval(scheduleMs);
        connect(schedule_, &QTimer::timeout, this, &FeedUpdateController::checkForUpdates);
        schedule_->start();
    }
    checkForUpdates();
}

void FeedUpdateController::checkForUpdates() {
    if (reply_) // one check at a time; the running one will report
        return;
    if (!feed_.isValid() ||
        (feed_.scheme() != QLatin1String("https") && feed_.scheme() != QLatin1String("http"))) {
        delegate_->updateCycleAborted(QStringLiteral("The update feed address is not valid."));
        return;
    }
    QNetworkRequest request(feed_);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    reply_ = network_->get(request);
    QNetworkReply *reply = reply_;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void FeedUpdateController::finished(QNetworkReply *reply) {
    reply->deleteLater();
    reply_ = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        delegate_->updateCycleAborted(reply->errorString());
        return;
    }
    const std::optional<QByteArray> key = UpdateSignature::publicKeyFromBase64(publicKey_);
    if (!key) {
        delegate_->updateCycleAborted(QStringLiteral("The update signing key is not valid."));
        return;
    }
    const UpdateFeed::Outcome outcome =
        UpdateFeed::evaluate(reply->readAll(), *key, currentVersion_);
    if (const auto *item = std::get_if<UpdateItem>(&outcome))
        delegate_->validUpdateFound(*item);
    else if (const auto *failure = std::get_if<UpdateFeed::Failure>(&outcome))
        delegate_->updateCycleAborted(failure->error);
    else
        delegate_->noUpdateFound();
}
