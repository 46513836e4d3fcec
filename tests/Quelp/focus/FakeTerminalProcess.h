#pragma once

// A stand-in terminal (quelp_fake_terminal) started for a desktop test, and the wait until the
// window manager manages new windows.
#include "Quelp/platform/windows/WindowSystem.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <string>

// One stand-in terminal, ended with the test: its window, its process and the "agent" on its pty.
struct FakeTerminal {
    FakeTerminal(const QString &instance, const QString &klass, const QString &title) {
        // What goes wrong in it shows in the test's output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/quelp_fake_terminal"),
                      {instance, klass, title});
        // Bounds for a busy machine, where a program may take seconds to start.
        if (!process.waitForStarted(30000))
            return;
        TestEnv::waitFor([&] { return process.canReadLine(); }, 30000);
        const QStringList line = QString::fromUtf8(process.readLine()).trimmed().split(u' ');
        if (line.size() == 2) {
            agent = line[0].toInt();
            tty = line[1];
        }
    }
    ~FakeTerminal() {
        process.terminate();
        process.waitForFinished(3000);
    }
    std::optional<quint64> window(const WindowSystem &windows) const {
        for (const ClientWindow &w : windows.clientWindows())
            if (w.pid == process.processId())
                return w.id;
        return std::nullopt;
    }

    QProcess process;
    qint32 agent = 0;
    QString tty;
};

inline std::string describe(const WindowSystem &windows) {
    std::string text;
    for (const ClientWindow &w : windows.clientWindows())
        text += std::to_string(w.id) + " pid " + std::to_string(w.pid) + " " +
                w.wmClasses.join(u',').toStdString() + "; ";
    return text;
}

// WORKAROUND: openbox names its check window on the root before it takes over the root's
// substructure, so a window mapped in between stays unmanaged for good. Wait until a probe
// window is managed.
inline bool windowManagerReady(const WindowSystem &windows) {
    if (!TestEnv::waitFor([&] { return windows.available(); }, 10000))
        return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        FakeTerminal probe(QStringLiteral("probe"), QStringLiteral("Probe"),
                           QStringLiteral("probe"));
        if (TestEnv::waitFor([&] { return probe.window(windows).has_value(); }, 500))
            return true;
    }
    return false;
}
