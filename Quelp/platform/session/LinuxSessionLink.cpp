/*
 * Watches the session bus in two ways, by a D-Bus signal and by a timer; whichever notices first
 * sets m_said and stops the timer, so lost is emitted at most once. The X server has no such path:
 * its loss only reaches the log, through a message handler that serves the whole process and
 * passes every message on to the handler before it.
 */
#include "Quelp/platform/session/LinuxSessionLink.h"

#include "WimbleCore/base/Log.h"

#include <QDBusConnection>
#include <QTimer>

namespace {

constexpr int kCheckMs = 3000;

QtMessageHandler previousHandler = nullptr;

// Qt's xcb layer warns and exits when the X connection breaks; the warning becomes our line.
void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")))
        Log::line(QStringLiteral("Quelp: lost the connection to the X server; quitting"));
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LinuxSessionLink::LinuxSessionLink(QObject *parent) : SessionLink(parent) {}

void LinuxSessionLink::watch() {
    // Installed once per process: a second install would return onQtMessage itself as the previous
    // handler, and it would then call itself without end.
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(onQtMessage);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // m_check also marks that watching began, so a repeated call adds no second connection or
    // timer.
    if (!bus.isConnected() || m_check)
        return;
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                SLOT(busDisconnected()));
    m_check = new QTimer(this);
    m_check->setInterval(kCheckMs);
    connect(m_check, &QTimer::timeout, this, &LinuxSessionLink::check);
    m_check->start();
}

void LinuxSessionLink::busDisconnected() {
    if (m_said)
        return;
    m_said = true;
    m_check->stop();
    emit lost(QStringLiteral("Quelp: lost the connection to the session bus; quitting"));
}

void LinuxSessionLink::check() {
    if (m_said || QDBusConnection::sessionBus().isConnected())
        return;
    m_said = true;
    m_check->stop();
    emit lost(QStringLiteral("Quelp: lost the connection to the session bus; quitting"));
}
