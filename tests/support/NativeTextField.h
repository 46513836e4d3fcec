#pragma once

// The native Wayland text field (support/native-text-field) as a process of the case's own:
// its lines as they come ("ready", "active", "inactive", "text:<text>").
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QStringList>

class NativeTextField {
public:
    NativeTextField() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                QString line = QString::fromUtf8(m_process.readLine());
                if (line.endsWith(u'\n'))
                    line.chop(1);
                lines << line;
            }
        });
        m_process.start(TestEnv::sourceDir() + QStringLiteral("/tests/support/native-text-field"),
                        QStringList());
    }
    ~NativeTextField() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    NativeTextField(const NativeTextField &) = delete;
    NativeTextField &operator=(const NativeTextField &) = delete;

    // Waits until a line is `line`.
    bool waitFor(const QString &line, int timeoutMs = 30000) {
        return TestEnv::waitFor([&] { return lines.contains(line); }, timeoutMs);
    }

    QStringList lines;

private:
    QProcess m_process;
};
