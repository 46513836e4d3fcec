#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// One desktop notification as the program hands it over.
struct NotificationRequest {
    QString identifier; // our own identifier (a UUID text, "quelp-test-" first in a self-test)
    QString title;
    QString body;         // plain text; the layer escapes it when the server renders markup
    QVariantMap userInfo; // the focus dictionary, handed back on a click
    QString imagePath;    // a picture file to show beside the text; empty for none
    QString soundName;    // a sound-theme name for servers that play sounds; empty for none
    bool quiet = false;   // a quiet note: low urgency, no sound
};

// What the notification server says about itself.
struct NotifierInfo {
    bool serverPresent = false; // a server answered on the bus
    bool showsBody = true;      // false when the server shows titles only
    bool bodyMarkup = false;    // the server renders markup in bodies
    QString serverName;         // e.g. "dunst"; empty when none answered
};

// The desktop's notification service: posting, removing delivered notifications, asking what
// the server can do, and the clicks. Used on the main thread; callbacks run on the main thread.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands the request to the server. `done` receives the empty text when the server took it,
    // else a one-line error description. Posting an identifier again replaces that notification.
    virtual void post(const NotificationRequest &request,
                      std::function<void(const QString &error)> done) = 0;

    // Removes delivered notifications by our identifiers; unknown identifiers are ignored.
    virtual void removeDelivered(const QStringList &identifiers) = 0;

    // Asks the server who it is and what it can show.
    virtual void queryServer(std::function<void(const NotifierInfo &info)> done) = 0;

    // Asks whether the user has told the desktop to hold notifications back (do not disturb, a
    // paused server, banners switched off). False where the desktop reports no such state.
    virtual void queryInhibited(std::function<void(bool inhibited)> done) = 0;

    // Whether the server plays the theme sounds that requests name (it says it can): then such
    // a sound is the server's to play. Known once the server has been asked, at the first post.
    virtual bool playsSounds() const = 0;

signals:
    // The user clicked a notification (any action, the default one included).
    void clicked(const QString &identifier, const QVariantMap &userInfo, const QString &action);
};
