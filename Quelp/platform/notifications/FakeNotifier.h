#pragma once

#include "Quelp/platform/notifications/Notifier.h"

#include <QList>

// In-memory stand-in for tests: records every post and removal, answers with a configurable
// server state, and lets a test click a posted notification.
class FakeNotifier : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    void post(const NotificationRequest &request,
              std::function<void(const QString &error)> done) override {
        posted.append(request);
        if (done)
            done(serverPresent ? failure : QStringLiteral("no notification server"));
    }
    void removeDelivered(const QStringList &identifiers) override { removed.append(identifiers); }
    void queryServer(std::function<void(const NotifierInfo &info)> done) override {
        NotifierInfo info = serverInfo;
        info.serverPresent = serverPresent;
        if (done)
            done(info);
    }
    void queryInhibited(std::function<void(bool inhibited)> done) override {
        ++inhibitedQueries;
        if (done)
            done(inhibited);
    }
    bool playsSounds() const override { return serverPlaysSounds; }

    // Clicks the posted notification with this identifier (the newest one when empty).
    void click(const QString &identifier = {}, const QString &action = QStringLiteral("default")) {
        for (auto it = posted.crbegin(); it != posted.crend(); ++it) {
            if (identifier.isEmpty() || it->identifier == identifier) {
                emit clicked(it->identifier, it->userInfo, action);
                return;
            }
        }
    }

    QList<NotificationRequest> posted;
    QStringList removed;
    bool serverPresent = true;
    QString failure; // the error every post reports while a server is present; empty: delivered
    NotifierInfo serverInfo{true, true, true, QStringLiteral("recording")};
    bool inhibited = false; // what queryInhibited answers
    int inhibitedQueries = 0;
    bool serverPlaysSounds = false;
};
