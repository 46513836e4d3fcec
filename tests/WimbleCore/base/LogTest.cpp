/*
 * Captures logged lines through a sink to check that the "Quelp: " prefix is added once and not
 * doubled.
 */
#include "WimbleCore/base/Log.h"

#include "tests/support/TestEnv.h"
#include <QStringList>

#include <gtest/gtest.h>

TEST(Log, EveryLineBeginsWithTheProductName) {
    QStringList lines;
    Log::setSink([&](const QString &line) { lines << line; });
    Log::line(QStringLiteral("Quelp: already prefixed"));
    Log::line(QStringLiteral("bare message"));
    // The sink refers to the local list, so it must be removed before the test returns.
    Log::setSink({});
    EXPECT_EQ(lines, (QStringList{"Quelp: already prefixed", "Quelp: bare message"}));
}
