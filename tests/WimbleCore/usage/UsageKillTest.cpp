#include "WimbleCore/usage/UsageStore.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

// A real child process saves counts in a loop and is killed (SIGKILL) at random moments. After
// every kill the next start must find a valid file that holds every save that returned, plus at
// most the one in flight.

namespace {

constexpr int kills = 300;

qint64 lastSaved(const QByteArray &output, qint64 before) {
    qint64 last = before;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("saved "))
            last = std::max(last, line.mid(6).toLongLong());
    }
    return last;
}

class UsageKillTest : public ::testing::TestWithParam<const char *> {};

} // namespace

// Whole saves, and counts through the journal with a fold now and then.
INSTANTIATE_TEST_SUITE_P(Saves, UsageKillTest, ::testing::Values("whole", "journal"));

TEST_P(UsageKillTest, EveryStartRecoversAllButTheSaveInFlight) {
    TestEnv::resetHome();
    const QString path = TestEnv::home() + "/support/usage-counts.json";
    const qint64 base = QDateTime::currentMSecsSinceEpoch();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    qint64 acknowledged = 0;
    for (int run = 0; run < kills; ++run) {
        // The next start: a valid state that lost nothing that was acknowledged.
        UsageStore store(path);
        const UsageStore::Loaded loaded = store.load();
        const auto kind = loaded.result.kind;
        ASSERT_TRUE(kind == UsageStore::LoadResult::Kind::fine ||
                    (acknowledged == 0 && kind == UsageStore::LoadResult::Kind::newStart))
            << "run " << run << ": " << loaded.result.text().toStdString();
        const QList<QDateTime> messages = loaded.records.value(UsageServiceID::claude).messages;
        ASSERT_GE(messages.size(), acknowledged) << "run " << run;
        ASSERT_LE(messages.size(), acknowledged + 1) << "run " << run;
        for (qsizetype i = 0; i < messages.size(); ++i)
            ASSERT_EQ(messages[i].toMSecsSinceEpoch(), base + (i + 1) * 1000) << "run " << run;
        for (const QString &copy : store.backupFiles()) {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_TRUE(UsageStore::decode(file.readAll())) << copy.toStdString();
        }
        acknowledged = messages.size();

        QProcess child;
        child.start(QStringLiteral(USAGE_SAVE_LOOP),
                    {path, QString::number(base), QString::fromLatin1(GetParam())});
        ASSERT_TRUE(child.waitForStarted());
        // Every third run waits for one save to return first, so the saves always make progress
        // however busy the machine is.
        QByteArray output;
        if (run % 3 == 0) {
            while (!output.contains("saved ")) {
                ASSERT_TRUE(child.waitForReadyRead(10000)) << "run " << run;
                output += child.readAllStandardOutput();
            }
        }
        QThread::usleep(static_cast<unsigned long>(delayUs(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        output += child.readAllStandardOutput();
        acknowledged = lastSaved(output, acknowledged);
    }
    EXPECT_GT(acknowledged, kills / 3);
}
