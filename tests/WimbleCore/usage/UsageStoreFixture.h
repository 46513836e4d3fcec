/*
 * Gives the store tests a fresh home, a fixed clock and helpers that read and write files behind
 * the store's back. Stores made by store() share the fixture's path and clock, so moving the clock
 * affects them at once.
 */
#pragma once

#include "WimbleCore/usage/UsageStore.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A counts file in the temporary home, with a store whose clock the test moves.
class UsageStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        folder = TestEnv::home() + QStringLiteral("/support");
        path = folder + QStringLiteral("/usage-counts.json");
    }

    UsageStore store() {
        // The lambda holds this, so a store must not outlive its test.
        return UsageStore(path, [this] { return clock; });
    }

    // One Claude record with `count` messages a minute apart, ending at the clock.
    UsageStore::Records records(int count, UsageServiceID service = UsageServiceID::claude) const {
        ServiceUsageRecord record;
        for (int i = count; i > 0; --i)
            record.messages.append(clock.addSecs(-60 * i));
        record.windowStart =
            record.messages.isEmpty() ? std::nullopt : std::optional(record.messages.first());
        return {{service, record}};
    }

    static QByteArray read(const QString &file) {
        QFile f(file);
        // A missing or unreadable file looks the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeRaw(const QString &file, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QStringList names(const QString &prefix) const {
        return QDir(folder + QStringLiteral("/Usage backups"))
            .entryList({prefix + QLatin1Char('*')}, QDir::AllEntries, QDir::Name);
    }

    QDateTime clock = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    QString folder;
    QString path;
};
