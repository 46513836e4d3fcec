#include "Quelp/platform/idle/MutterIdleTime.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {

// The question is asked while an alert is being decided: a shell that hangs must not hold it up.
constexpr int answerWaitMs = 500;

} // namespace

MutterIdleTime::MutterIdleTime(QDBusConnection bus) : m_bus(std::move(bus)) {}

std::optional<double> MutterIdleTime::secondsSinceInput() const {
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.IdleMonitor"),
        QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    const QDBusReply<qulonglong> reply = m_bus.call(call, QDBus::Block, answerWaitMs);
    if (!reply.isValid())
        return std::nullopt;
    return static_cast<double>(reply.value()) / 1000.0;
}

QString MutterIdleTime::source() const {
    return secondsSinceInput() ? QStringLiteral("mutter") : QStringLiteral("unknown");
}
