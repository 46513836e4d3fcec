/*
 * Drives a real usage meter with a clock the tests move by hand, a fresh home folder and a
 * recorder in place of the alert pipeline. Messages and limit hits go in with explicit times; what
 * comes out is checked in the notices, the signals, the counts file with its journal and backups,
 * and the warning tracker kept in the settings. A limit has to be taught before any warning can
 * appear, so many tests first fill a window, report a limit and let the window close. The last
 * tests cover where the records are kept, how times are worded and the removal of data left by
 * earlier versions.
 */
#include "Quelp/usage/UsageMeter.h"

#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/EarlierUsageData.h"
#include "Quelp/usage/UsageNotices.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageTime.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// What reaches the alert pipeline.
struct RecordedNotices : UsageNotices {
    // Holds values, not references, so a test can inspect a warning after the call that raised it
    // has returned.
    struct Warning {
        UsageServiceID service;
        LearnedLimit learned;
        int threshold;
        std::optional<QDateTime> resetsAt;
    };
    QList<Warning> warnings;
    QList<LimitObservation> limits;
    // Runs parallel to limits: entry i is the reset time that came with limit i, empty if none was
    // given.
    QList<std::optional<QDateTime>> limitResets;

    void usageWarning(UsageServiceID service, const LearnedLimit &learned, int threshold,
                      const std::optional<QDateTime> &resetsAt) override {
        warnings.append({service, learned, threshold, resetsAt});
    }
    void usageLimitReached(UsageServiceID, const LimitObservation &observation,
                           const std::optional<QDateTime> &resetsAt) override {
        limits.append(observation);
        limitResets.append(resetsAt);
    }
};

} // namespace

// A meter made here keeps pointers to prefs and notices and callbacks into the fixture, so each
// test holds its meters in local variables, which are gone before the fixture is.
class UsageMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the paths below lie in this home. The settings must then exist
        // before Prefs, which is built over them.
        TestEnv::resetHome();
        path = TestEnv::home() + "/support/usage-counts.json";
        settings =
            std::make_unique<QSettings>(TestEnv::home() + "/settings.ini", QSettings::IniFormat);
        prefs = std::make_unique<Prefs>(*settings);
        Log::setSink([this](const QString &line) { logLines.append(line); });
    }
    // The sink captures the fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { Log::setSink(nullptr); }

    // Each call opens the same counts file and settings, so a second meter in one test acts as a
    // restart of the program.
    std::unique_ptr<UsageMeter> meter() {
        auto made = std::make_unique<UsageMeter>(
            UsageMeter::Setup{path, prefs.get(), &Settings::usageWarnings, [this] { return clock; },
                              [this] { ++cleanUps; }});
        made->setNotices(&notices);
        return made;
    }

    // Limit events that teach a window limit of `typical` messages.
    void learnWindowLimit(UsageMeter &m, UsageServiceID service, int typical) {
        // With typical = 20, the messages fall one second apart and the limit is reported a second
        // after the last, so it is seen at a count of 20. Moving the clock on by a whole window
        // then makes the next message open a new one with a count of 1.
        for (int i = 0; i < typical; ++i)
            m.recordMessage(service, tick());
        m.recordLimitHit(service, LimitScope::window, tick());
        clock = clock.addSecs(UsageCounter::windowSeconds); // the window closes
    }

    // Moves the clock before returning it, so no two events share a time and their order is clear.
    QDateTime tick() { return clock = clock.addSecs(1); }

    QDateTime clock = QDateTime::currentDateTimeUtc().addDays(-1);
    QString path;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Prefs> prefs;
    RecordedNotices notices;
    QStringList logLines;
    int cleanUps = 0;
};

TEST_F(UsageMeterTest, FirstStartAndRestoredStart) {
    {
        auto m = meter();
        EXPECT_EQ(m->loadResult(), "new");
        EXPECT_TRUE(logLines.isEmpty());
        // The clean-up callback has run once by the time the meter is built.
        EXPECT_EQ(cleanUps, 1);
        m->recordMessage(UsageServiceID::gemini, tick());
        m->recordMessage(UsageServiceID::gemini, tick()); // in the journal, not in the copy
    }
    // The first meter is already destroyed, so it cannot write over this damage. The text is still
    // valid JSON; it is the content that makes the load report "damaged" and turn to the backup.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"format":2,"checksum":"0","records":"{}"})");
    file.close();

    auto m = meter();
    EXPECT_EQ(m->loadResult(), "restored(\"damaged\")");
    EXPECT_EQ(logLines,
              QStringList{"Quelp: usage counts file was damaged; restored from a backup"});
    // The copy holds the first message, the journal beside it the second.
    EXPECT_EQ(m->snapshot(UsageServiceID::gemini).windowCount, 2);
}

TEST_F(UsageMeterTest, WarningsAtEightyAndNinetyFivePercent) {
    auto m = meter();
    learnWindowLimit(*m, UsageServiceID::claude, 20);
    EXPECT_TRUE(notices.warnings.isEmpty()); // nothing learned before the first limit
    // The first round taught a limit of 20, so the second round's own messages already pass both
    // thresholds and give two warnings. They are cleared to leave the third round's alone.
    learnWindowLimit(*m, UsageServiceID::claude, 20);
    EXPECT_EQ(notices.warnings.size(), 2);
    notices.warnings.clear();

    QSignalSpy changed(m.get(), &UsageMeter::recordsChanged);
    const QDateTime start = tick();
    m->recordMessage(UsageServiceID::claude, start);
    EXPECT_GE(changed.count(), 1);
    for (int i = 2; i <= 20; ++i)
        m->recordMessage(UsageServiceID::claude, tick());
    // With a limit of 20, the 16th message is 16 / 20 = 80 % and the 19th is 19 / 20 = 95 %. The
    // 17th, 18th and 20th raise nothing, since each threshold warns once per window.
    ASSERT_EQ(notices.warnings.size(), 2);
    EXPECT_EQ(notices.warnings[0].threshold, 80);
    EXPECT_EQ(notices.warnings[0].learned, LearnedLimit(LimitScope::window, 20, 2, 16));
    // The reset time counts from the first message of the window, not from the message that caused
    // the warning.
    EXPECT_EQ(notices.warnings[0].resetsAt, start.addSecs(UsageCounter::windowSeconds));
    EXPECT_EQ(notices.warnings[1].threshold, 95);
    EXPECT_EQ(notices.warnings[1].learned.current, 19);
    // The tracker in the settings must match the one in memory, so that a restart does not repeat
    // a warning.
    EXPECT_EQ(UsageAlertTracker::fromJson(settings->value("usageWarnings").toByteArray()),
              m->alerts());
    EXPECT_EQ(m->alerts().sent.value("claude|window"), (QList<int>{80, 95}));
}

TEST_F(UsageMeterTest, ABurstOfCountsIsPublishedAndCheckedOnceATurn) {
    UsageMeter::Setup setup{
        path, prefs.get(), &Settings::usageWarnings, [this] { return clock; }, {}};
    // Signals and warning checks now wait for the event loop, so nothing is published while the
    // test runs straight through. QTRY_COMPARE runs the loop and lets them out.
    setup.publishOncePerTurn = true;
    UsageMeter m(std::move(setup));
    m.setNotices(&notices);
    QSignalSpy changed(&m, &UsageMeter::recordsChanged);
    learnWindowLimit(m, UsageServiceID::claude, 20);
    learnWindowLimit(m, UsageServiceID::claude, 20);
    QTRY_COMPARE(changed.count(), 1); // the two lessons, told once
    notices.warnings.clear();
    changed.clear();

    for (int i = 0; i < 19; ++i)
        m.recordMessage(UsageServiceID::claude, tick());
    EXPECT_EQ(changed.count(), 0); // nothing yet: the turn is not over
    // Only the publishing is put off: the count itself is current at once, before any signal.
    EXPECT_EQ(m.snapshot(UsageServiceID::claude).windowCount, 19);
    QTRY_COMPARE(changed.count(), 1);
    // Both thresholds were passed within the turn: the one check finds the higher one due, and
    // the tracker marks the lower one as passed.
    ASSERT_EQ(notices.warnings.size(), 1);
    EXPECT_EQ(notices.warnings[0].threshold, 95);
    EXPECT_EQ(m.alerts().sent.value("claude|window"), (QList<int>{80, 95}));
    m.recordMessage(UsageServiceID::claude, tick());
    QTRY_COMPARE(changed.count(), 2);
}

TEST_F(UsageMeterTest, CountsOnFileGetAJournalAtStartSoTheFirstCountAppends) {
    {
        auto first = meter();
        first->recordMessage(UsageServiceID::claude, tick());
    }
    // A second store on the same path, used to find the journal and to read what is really on
    // disk.
    UsageStore store(path, [this] { return clock; });
    ASSERT_TRUE(QFile::remove(store.journal())); // as an earlier version left the file
    UsageMeter::Setup setup{
        path, prefs.get(), &Settings::usageWarnings, [this] { return clock; }, {}};
    setup.saveInBackground = true;
    UsageMeter m(std::move(setup));
    // Saves run in the background here, so the files may be looked at only after this wait.
    m.waitForSaves();
    EXPECT_TRUE(QFileInfo::exists(store.journal()));
    // No fold is due, so the first count can be appended to the journal without a rewrite of the
    // whole file.
    EXPECT_FALSE(store.foldDue());
    EXPECT_EQ(store.onDisk()->value(UsageServiceID::claude).messages.size(), 1);
}

TEST_F(UsageMeterTest, LimitReachedOnceAndNoWarningAtTheLimit) {
    auto m = meter();
    learnWindowLimit(*m, UsageServiceID::gemini, 10);
    ASSERT_EQ(notices.limits.size(), 1);
    EXPECT_EQ(notices.limits[0].windowCount, 10);

    for (int i = 0; i < 9; ++i)
        m->recordMessage(UsageServiceID::gemini, tick());
    const QDateTime limitAt = tick();
    m->recordLimitHit(UsageServiceID::gemini, LimitScope::window, limitAt);
    ASSERT_EQ(notices.limits.size(), 2);
    // The nine messages opened a window that has not closed, so a reset time can be given.
    EXPECT_TRUE(notices.limitResets[1]); // the window is open
    const QByteArray fileBefore = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A second report in the same window must give no notice and leave the counts file unchanged
    // byte for byte.
    m->recordLimitHit(UsageServiceID::gemini, LimitScope::window, tick());
    EXPECT_EQ(notices.limits.size(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBefore);

    // A late count dated before the limit: the limit still shows, so no warning and no tracker
    // save.
    settings->remove("usageWarnings");
    notices.warnings.clear();
    // This is the tenth message in the window, against limits met at 10 and 9, so it is past 95 %.
    // Only the limit still being shown holds the warning back.
    m->recordMessage(UsageServiceID::gemini, limitAt.addMSecs(-1));
    EXPECT_TRUE(m->snapshot(UsageServiceID::gemini).limitShown);
    EXPECT_TRUE(notices.warnings.isEmpty());
    EXPECT_FALSE(settings->contains("usageWarnings"));
}

TEST_F(UsageMeterTest, HeadlineAndActiveServices) {
    auto m = meter();
    EXPECT_FALSE(m->headline());
    learnWindowLimit(*m, UsageServiceID::claude, 10);
    learnWindowLimit(*m, UsageServiceID::gemini, 10);
    // Gemini is counted first, so claude leading at 1 of 10 each is not owed to an earlier message
    // in this window. One more message puts gemini at 2 of 10 and in front.
    m->recordMessage(UsageServiceID::gemini, tick());
    m->recordMessage(UsageServiceID::claude, tick());
    ASSERT_TRUE(m->headline());
    EXPECT_EQ(m->headline()->first, UsageServiceID::claude); // equal fractions: the first wins
    m->recordMessage(UsageServiceID::gemini, tick());
    EXPECT_EQ(m->headline()->first, UsageServiceID::gemini);

    EXPECT_EQ(m->activeServices(),
              (QVector<UsageServiceID>{UsageServiceID::claude, UsageServiceID::gemini}));
    clock = clock.addDays(9); // no message in the last 7 days, but the limit events stay
    EXPECT_EQ(m->activeServices(),
              (QVector<UsageServiceID>{UsageServiceID::claude, UsageServiceID::gemini}));
}

TEST_F(UsageMeterTest, ResetClearsCountsAndWarnings) {
    auto m = meter();
    learnWindowLimit(*m, UsageServiceID::claude, 5);
    m->recordMessage(UsageServiceID::claude, tick());
    m->recordMessage(UsageServiceID::claude, tick());
    m->recordMessage(UsageServiceID::claude, tick());
    m->recordMessage(UsageServiceID::claude, tick());
    // Four messages against a limit of 5 are exactly 80 %. The 95 % mark would take a fifth, so
    // there is one warning.
    ASSERT_EQ(notices.warnings.size(), 1);
    EXPECT_TRUE(m->reset());
    EXPECT_TRUE(m->records().isEmpty());
    EXPECT_TRUE(m->alerts().sent.isEmpty());
    EXPECT_EQ(UsageAlertTracker::fromJson(settings->value("usageWarnings").toByteArray()),
              UsageAlertTracker());
    // The backups must go too, or a later restore could bring the cleared counts back.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + "/Usage backups"));

    auto again = meter();
    // The result is "fine", not "new": the reset leaves a valid file with no records in it.
    EXPECT_EQ(again->loadResult(), "fine");
    EXPECT_TRUE(again->records().isEmpty());
}

TEST_F(UsageMeterTest, ResetThatCannotWriteItsFileClearsNothing) {
    auto m = meter();
    learnWindowLimit(*m, UsageServiceID::claude, 5);
    for (int i = 0; i < 4; ++i)
        m->recordMessage(UsageServiceID::claude, tick());
    // Copies taken before the reset, to compare with what the meter holds after it fails.
    const UsageMeter::Records before = m->records();
    const UsageAlertTracker alerts = m->alerts();
    ASSERT_FALSE(alerts.sent.isEmpty());
    // A whole save (as a fold makes), so that a copy exists for the reset to keep.
    UsageStore(path, [this] { return clock; }).save(before);
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(path).absolutePath() + "/Usage backups"));
    // Created after the messages, so any signal it counts would come from the reset.
    QSignalSpy changed(m.get(), &UsageMeter::recordsChanged);

    // A folder where the counts file belongs: the reset file cannot be written.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/taken"));
    // The reset has to be all or nothing: when the file cannot be written, the records, the
    // tracker and the backups stay and no change is signalled.
    EXPECT_FALSE(m->reset());
    EXPECT_EQ(m->records(), before);
    EXPECT_EQ(m->alerts(), alerts);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).absolutePath() + "/Usage backups"));
    EXPECT_TRUE(logLines.contains(
        "Quelp: couldn't write the reset usage counts file; the old counts were kept"));
}

TEST_F(UsageMeterTest, ClockTicksEveryMinute) {
    auto m = meter();
    EXPECT_FALSE(m->timer());
    m->start();
    ASSERT_TRUE(m->timer());
    EXPECT_EQ(m->timer()->interval(), 60000);
    EXPECT_TRUE(m->timer()->isActive());
    QSignalSpy ticked(m.get(), &UsageMeter::nowChanged);
    // The clock jumps an hour so that now() can match it only if the tick took a new reading.
    clock = clock.addSecs(3600);
    // The real interval was checked above; it is shortened here so the test need not wait a
    // minute. The meter hands out a const pointer, hence the cast.
    const_cast<QTimer *>(m->timer())->setInterval(1);
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(m->now(), clock);
}

TEST(UsageMeterRules, SelfTestAndRenderRunsKeepApart) {
    EXPECT_EQ(UsageMeter::recordsURLFor({"quelp"}, 42), AppPaths::support() + "/usage-counts.json");
    // The number passed in becomes part of the folder name, so runs with different numbers do not
    // share a file.
    const QString apart = QDir::tempPath() + "/quelp-test-usage-42/usage-counts.json";
    EXPECT_EQ(UsageMeter::recordsURLFor({"quelp", "--self-test-phone"}, 42), apart);
    EXPECT_EQ(UsageMeter::recordsURLFor({"quelp", "--render-ui"}, 42), apart);
    // The render flag must match exactly, so "--render-ui=x" uses the normal file, while
    // "--self-test-phone" shows that self-test flags may carry a suffix.
    EXPECT_EQ(UsageMeter::recordsURLFor({"quelp", "--render-ui=x"}, 42),
              AppPaths::support() + "/usage-counts.json");
    // Addresses are compared because the function returns a reference to the key itself. A render
    // run has its own records file but still uses the normal tracker key.
    EXPECT_EQ(&UsageMeter::trackerKeyFor({"quelp", "--self-test"}), &Settings::usageWarningsTest);
    EXPECT_EQ(&UsageMeter::trackerKeyFor({"quelp", "--render-ui"}), &Settings::usageWarnings);
    EXPECT_EQ(Settings::usageWarningsTest.name, QLatin1String("usageWarningsTest"));
}

TEST(UsageTimeTest, TodayTimeElseWeekdayAndTime) {
    // Under Debian's default locale, whose short format carries seconds: hours and minutes.
    QLocale::setDefault(QLocale::c());
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
    const QString time = QStringLiteral("15:45");
    EXPECT_EQ(UsageTime::shortText(QDateTime(QDate(2026, 3, 10), QTime(15, 45, 20)), now), time);
    // 9 March 2026 is a Monday, day 1 in Qt, and the day before now, so the weekday is put in
    // front. The 20 seconds are dropped in both cases.
    EXPECT_EQ(UsageTime::shortText(QDateTime(QDate(2026, 3, 9), QTime(15, 45, 20)), now),
              QLocale().dayName(1, QLocale::ShortFormat) + " " + time);
}

TEST(EarlierUsageDataTest, RemovesWhatEarlierVersionsLeft) {
    TestEnv::resetHome();
    const QString support = TestEnv::home() + "/support";
    QDir().mkpath(support);
    QSettings settings(TestEnv::home() + "/earlier.ini", QSettings::IniFormat);
    settings.setValue("usagePlans", "x");
    settings.setValue("usageAlertTracker", "y");
    // A setting unrelated to usage, which the removal must leave in place, as it must the "phones"
    // account below.
    settings.setValue("playful", true);
    Prefs prefs(settings);
    QFile plans(support + "/usage-plans.json");
    ASSERT_TRUE(plans.open(QIODevice::WriteOnly));
    plans.close();
    const QString secrets = support + "/LocalSecrets.json";
    ASSERT_TRUE(Keychain::fileWrite(
        secrets, {{"signin.claude", "a"}, {"signin.chatgpt", "b"}, {"phones", "c"}}));

    // Names the test's own secrets file as the place to clean, so the removal works on that file.
    const Keychain::Backend file{Keychain::Backend::Kind::localFile, secrets};
    EarlierUsageData::remove(prefs, support, file);
    EXPECT_FALSE(settings.contains("usagePlans"));
    EXPECT_FALSE(settings.contains("usageAlertTracker"));
    EXPECT_TRUE(settings.contains("playful"));
    EXPECT_FALSE(QFile::exists(support + "/usage-plans.json"));
    EXPECT_EQ(Keychain::fileRead(secrets), (Keychain::AccountMap{{"phones", "c"}}));

    // A secrets file that does not decode is left as it is; one without the accounts, or a
    // missing one, is not written at all, nor are the settings without the keys.
    QFile broken(secrets);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{not json");
    broken.close();
    EarlierUsageData::remove(prefs, support, file);
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), "{not json");
    broken.close();
    // A readable file that holds none of the accounts to remove. It is written before the times
    // are noted, so a later change in them can come only from the removal.
    ASSERT_TRUE(Keychain::fileWrite(secrets, {{"phones", "c"}}));
    const QDateTime written = QFileInfo(secrets).lastModified();
    const QDateTime settingsWritten = QFileInfo(settings.fileName()).lastModified();
    QThread::msleep(20); // a write now would show in the times
    EarlierUsageData::remove(prefs, support, file);
    EXPECT_EQ(QFileInfo(secrets).lastModified(), written);
    EXPECT_EQ(QFileInfo(settings.fileName()).lastModified(), settingsWritten);
    // With the file gone, the removal must not create an empty one in its place.
    QFile::remove(secrets);
    EarlierUsageData::remove(prefs, support, file);
    EXPECT_FALSE(QFile::exists(secrets));
}
