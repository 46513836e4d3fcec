#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <functional>

// One call to an xdg-desktop-portal method that answers through a Request object: the options
// get a handle token of ours, the Response signal on the request's path is listened to before
// the call goes out, and `done` runs once with the response code (0 granted, 1 cancelled by the
// user, 2 other) and the results. A failed call or no answer in time counts as 2.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(uint response, const QVariantMap &results)>;

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

    // `arguments` end with the options map, which gets the handle token.
    static void call(const QDBusConnection &bus, const QString &interface, const QString &method,
                     QVariantList arguments, Done done, int timeoutMs = 120000);
    // A property of one of the portal's interfaces (its "version", say), asked synchronously
    // with a short time-out; an invalid QVariant when the portal or the property is not there.
    static QVariant property(const QDBusConnection &bus, const QString &interface,
                             const QString &name);
    // A token of ours for handle_token and session_handle_token: letters, digits, underscores.
    static QString token();
    // The path a request with this token will have on this connection.
    static QString requestPath(const QDBusConnection &bus, const QString &token);

private slots:
    void answered(uint response, const QVariantMap &results);

private:
    PortalRequest(QDBusConnection bus, QString requestPath, Done done);
    void finish(uint response, const QVariantMap &results);

    QDBusConnection m_bus;
    QString m_path;
    Done m_done;
};
