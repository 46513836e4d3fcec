#pragma once

// Input as a person gives it, for tests in a GNOME Shell session (support/run-gnome-wayland):
// a session of mutter's own remote-desktop service, which feeds the compositor's input like a
// real keyboard and pointer. The session lives as long as this object (and its bus connection).
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>

class MutterInput {
public:
    MutterInput() {
        const QDBusMessage reply = call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                        QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                        QStringLiteral("CreateSession"), {});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return;
        m_session = reply.arguments().value(0).value<QDBusObjectPath>().path();
        const QDBusMessage started = session(QStringLiteral("Start"), {});
        if (started.type() != QDBusMessage::ReplyMessage)
            m_session.clear();
    }
    ~MutterInput() {
        if (!m_session.isEmpty())
            session(QStringLiteral("Stop"), {});
    }
    MutterInput(const MutterInput &) = delete;
    MutterInput &operator=(const MutterInput &) = delete;

    bool ready() const { return !m_session.isEmpty(); }

    bool movePointer(double dx, double dy) {
        return session(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy}).type() ==
               QDBusMessage::ReplyMessage;
    }
    // Presses or releases one key, named by its X keysym (0xffe1 is the left Shift), so that
    // modifiers can be held around another key.
    bool key(quint32 keysym, bool down) {
        return session(QStringLiteral("NotifyKeyboardKeysym"), {keysym, down}).type() ==
               QDBusMessage::ReplyMessage;
    }
    // Presses and releases one key, named by its X keysym (0xffe1 is the left Shift).
    bool tapKey(quint32 keysym) {
        return session(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true}).type() ==
                   QDBusMessage::ReplyMessage &&
               session(QStringLiteral("NotifyKeyboardKeysym"), {keysym, false}).type() ==
                   QDBusMessage::ReplyMessage;
    }

private:
    static QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                             const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    }
    QDBusMessage session(const QString &method, const QVariantList &arguments) {
        return call(m_session, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method,
                    arguments);
    }

    QString m_session;
};
