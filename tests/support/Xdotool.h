#pragma once

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Runs xdotool on the test's X server; the step fails the test when xdotool does.
inline void xdotool(const QStringList &arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}
