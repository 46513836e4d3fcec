#pragma once

#include "Quelp/platform/idle/IdleTime.h"

#include <QDBusConnection>

// Idle time from GNOME Shell's own idle monitor on the session bus
// (org.gnome.Mutter.IdleMonitor, the core monitor's GetIdletime in milliseconds). Nothing when
// the shell is not there or does not answer within a short wait.
class MutterIdleTime : public IdleTime {
public:
    explicit MutterIdleTime(QDBusConnection bus = QDBusConnection::sessionBus());

    std::optional<double> secondsSinceInput() const override;
    QString source() const override;

private:
    QDBusConnection m_bus;
};
