#pragma once

// What the focus desktop tests do on dunst: post a Claude Code Stop with curl, as the hook script
// does, and count the notifications on screen.
#include "tests/support/TestEnv.h"

#include <QProcess>

// Posts a Stop of the session `session` for the agent `pid` to the local server on `port`; the
// server's reply.
inline QByteArray postStop(quint16 port, qint32 pid, const QString &session) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("10"),
                QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                QStringLiteral("-H"), QStringLiteral("X-Quelp: 1"), QStringLiteral("-H"),
                QStringLiteral("X-Claude-PID: %1").arg(pid), QStringLiteral("-H"),
                QStringLiteral("X-Term-Program: "), QStringLiteral("--data-binary"),
                QStringLiteral(R"({"session_id":"%1","cwd":"/tmp"})").arg(session),
                QStringLiteral("http://127.0.0.1:%1/claude-code/stop").arg(port)});
    TestEnv::waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000);
    return curl.readAllStandardOutput();
}

// The notifications dunst shows now.
inline int displayedNotifications() {
    return TestEnv::run(QStringLiteral("dunstctl"),
                        {QStringLiteral("count"), QStringLiteral("displayed")})
        .out.trimmed()
        .toInt();
}
