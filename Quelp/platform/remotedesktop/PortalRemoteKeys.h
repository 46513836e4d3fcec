#pragma once

#include "Quelp/platform/remotedesktop/NativeKeys.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <optional>
#include <utility>

// The desktop portal's remote control, keyboard only: CreateSession, SelectDevices (keyboard),
// Start (the desktop's consent), then NotifyKeyboardKeycode for each key. The session is kept
// for the rest of the run; a session the desktop closes is asked for again next time.
class PortalRemoteKeys : public QObject, public NativeKeys {
    Q_OBJECT
public:
    explicit PortalRemoteKeys(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    static inline const QString interface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
    static constexpr unsigned leftControl = 29; // KEY_LEFTCTRL
    static constexpr uint keyboardDevice = 1;

    bool offered() const override;
    State state() const override { return m_state; }
    void start(std::function<void(bool)> done) override;
    void tapWithControl(unsigned inputKeycode) override;

private slots:
    void sessionClosed();

private:
    void selectDevices(std::function<void(bool)> done);
    void startSession(std::function<void(bool)> done);
    void finish(bool ready, std::function<void(bool)> done);
    void key(unsigned keycode, bool pressed);
    void sendNextKey();

    QDBusConnection m_bus;
    mutable std::optional<bool> m_offered;
    State m_state = State::idle;
    QString m_session;
    QList<std::pair<unsigned, bool>> m_keys; // waiting to be sent, the first one on its way
};
