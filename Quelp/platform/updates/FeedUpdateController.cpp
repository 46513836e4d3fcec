/*
 * Runs update checks: the timer, the start or a caller enters checkForUpdates(), which sends one
 * request, and finished() turns its reply into one delegate call. A nonzero m_call marks a request
 * under way and keeps checks from overlapping. Judging the feed is left to UpdateFeed.
 */
#include "Quelp/platform/updates/FeedUpdateController.h"

#include "Quelp/platform/updates/UpdateFeed.h"
#include "Quelp/platform/updates/UpdateSignature.h"

#include "Quelp/platform/network/HTTPClient.h"

#include <QTimer>

FeedUpdateController::FeedUpdateController(QUrl feed, QByteArray publicKey, QString currentVersion,
                                           UpdateDelegate *delegate, HTTPClient &http,
                                           QObject *parent)
    : UpdateController(parent), m_feed(std::move(feed)), m_publicKey(std::move(publicKey)),
      m_currentVersion(std::move(currentVersion)), m_delegate(delegate), m_http(http) {}

// A check still running is dropped with this object, as its reply was.
FeedUpdateController::~FeedUpdateController() {
    *m_alive = false;
    // The flag is already false here, so an answer delivered during the abort would be ignored.
    if (m_call != 0)
        m_http.abort(m_call);
}

void FeedUpdateController::startUpdater() {
    // A repeated start keeps the one timer and its rhythm, but still queues a check below.
    if (!m_schedule) {
        m_schedule = new QTimer(this);
        m_schedule->setInterval(scheduleMs);
        connect(m_schedule, &QTimer::timeout, this, &FeedUpdateController::checkForUpdates);
        m_schedule->start();
    }
    // The first check leaves once the event loop runs: its request loads the network module,
    // which the start-up does not wait for.
    QTimer::singleShot(0, this, &FeedUpdateController::checkForUpdates);
}

void FeedUpdateController::checkForUpdates() {
    if (m_call != 0) // one check at a time; the running one will report
        return;
    // A refused address is reported within this call and leaves m_call at 0, so a later check is
    // not blocked.
    if (!m_feed.isValid() ||
        (m_feed.scheme() != QLatin1String("https") && m_feed.scheme() != QLatin1String("http"))) {
        m_delegate->updateCycleAborted(QStringLiteral("The update feed address is not valid."));
        return;
    }
    HTTPClientRequest request;
    request.url = m_feed;
    request.timeoutMs = timeoutMs;
    request.alwaysNetwork = true;
    // The lambda holds its own reference to the flag, which therefore outlives the controller;
    // `this` is touched only after the flag reads true.
    m_call = m_http.send(request, [this, alive = m_alive](const HTTPClientReply &reply) {
        if (*alive)
            finished(reply);
    });
}

void FeedUpdateController::finished(const HTTPClientReply &reply) {
    // Cleared before the delegate hears anything, so that it can start another check from its
    // callback.
    m_call = 0;
    if (reply.failed) {
        m_delegate->updateCycleAborted(reply.errorText);
        return;
    }
    // The key text is decoded for each reply, so an unusable key shows up as an aborted check and
    // not at construction.
    const std::optional<QByteArray> key = UpdateSignature::publicKeyFromBase64(m_publicKey);
    if (!key) {
        m_delegate->updateCycleAborted(QStringLiteral("The update signing key is not valid."));
        return;
    }
    const UpdateFeed::Outcome outcome = UpdateFeed::evaluate(reply.body, *key, m_currentVersion);
    if (const auto *item = std::get_if<UpdateItem>(&outcome))
        m_delegate->validUpdateFound(*item);
    else if (const auto *failure = std::get_if<UpdateFeed::Failure>(&outcome))
        m_delegate->updateCycleAborted(failure->error);
    else
        m_delegate->noUpdateFound();
}
