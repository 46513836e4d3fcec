#pragma once

// The stand-in desktop portal (portal-standin.py) as a process of the case's own, on the case's
// session bus: its log lines as they come, and the steering calls.
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

class StandInPortal {
public:
    // `arguments`: the stand-in's own (--forward-keys).
    explicit StandInPortal(const QStringList &arguments = {}) {
        // Debian's own Python, which has python3-dbus and python3-gi.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(
            QStringList{TestEnv::sourceDir() + QStringLiteral("/tests/support/portal-standin.py")} +
            arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
    }
    ~StandInPortal() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool waitFor(const QString &start) {
        return TestEnv::waitFor(
            [&] {
                for (const QString &line : lines)
                    if (line.startsWith(start))
                        return true;
                return false;
            },
            10000);
    }
    void steer(const char *method, const QVariant &argument) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.quelp.PortalStandIn"), QString::fromLatin1(method));
        message << argument;
        QDBusConnection::sessionBus().call(message);
    }
    QStringList lines;

private:
    QProcess m_process;
};
