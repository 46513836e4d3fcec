#pragma once

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Runs xdotool on the test's X server; the step fails the test when xdotool does.
inline void xdotool(const QStringList &arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// What xdotool says, trimmed; empty when it fails.
inline QString xdotoolSays(const QStringList &arguments) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    if (!run.waitForFinished(5000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// Whether a mapped X window is named exactly `name`.
inline bool xWindowShown(const QString &name) {
    return !xdotoolSays({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), u'^' + name + u'$'})
                .isEmpty();
}
