#pragma once

#include "Quelp/platform/notifications/Notifier.h"

#include <QHash>
#include <QStringList>
#include <optional>

// Notifications through org.freedesktop.Notifications on the session bus. The server assigns
// its own numeric ids; we keep our identifier and the user info for each one until the server
// reports it closed, so that a click (ActionInvoked) comes back with the focus dictionary.
class FreedesktopNotifier : public Notifier {
    Q_OBJECT
public:
    // The longest body handed to the server, in UTF-16 units; a longer one (a hook's message
    // can be a megabyte) is cut between two characters with an ellipsis. About eight lines of a
    // popup: more than any server here shows at once, and more than any alert of ours needs.
    static constexpr qsizetype maxBodyLength = 400;

    explicit FreedesktopNotifier(QObject *parent = nullptr);

    void post(const NotificationRequest &request,
              std::function<void(const QString &error)> done) override;
    void removeDelivered(const QStringList &identifiers) override;
    void queryServer(std::function<void(const NotifierInfo &info)> done) override;
    // The server's Inhibited property (newer servers), dunst's paused state, and GNOME's
    // banners switch.
    void queryInhibited(std::function<void(bool inhibited)> done) override;
    bool playsSounds() const override;

    // The server id our identifier was last shown under; 0 when none.
    uint serverId(const QString &identifier) const { return m_serverIds.value(identifier); }

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Delivered {
        QString identifier;
        QVariantMap userInfo;
    };

    void withCapabilities(std::function<void()> next);
    void sendNotify(const NotificationRequest &request,
                    std::function<void(const QString &error)> done);
    void forget(uint id);

    std::optional<QStringList> m_capabilities; // asked once per process
    QHash<QString, uint> m_serverIds;
    QHash<uint, Delivered> m_delivered;
};
