// Dispatch: the repeat filter, the decision's log line and record, the notification and the
// phone hand-off.
#include "Quelp/alerts/BannerChecks.h"
#include "tests/Quelp/alerts/AlertCenterFixture.h"

#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Source, tab and window are fixed, so two calls with the same chat name give the same event and
// the second counts as a repeat. A test that wants another alert while the clock stands still
// passes a different name.
QJsonObject chromeDone(const char *chat = "Trip") {
    QJsonObject event{{"kind", "done"}, {"source", "chatgpt"}, {"browser", "chrome"},
                      {"tabId", 42},    {"windowId", 7},       {"chatName", chat}};
    return event;
}

} // namespace

TEST_F(AlertCenterTest, RepeatWithinEightSecondsIsDroppedAndDoesNotMoveTheWindow) {
    browser(chromeDone());
    advance(5);
    browser(chromeDone());
    // A dropped repeat leaves no trace at all: no second log line, no second record and no second
    // notification.
    EXPECT_EQ(alertLines().size(), 1);
    EXPECT_EQ(center->recentAlerts().size(), 1);
    EXPECT_EQ(notifier.posted.size(), 1);
    // The events come at 0, 5 and 9 s. Had the dropped one at 5 s restarted the eight-second
    // window, the one at 9 s would be only 4 s into it and would be dropped too.
    advance(4); // 9 s after the first
    browser(chromeDone());
    EXPECT_EQ(alertLines().size(), 2);
    EXPECT_EQ(notifier.posted.size(), 2);

    // A waiting alert for the same chat is not a repeat of the finished one.
    QJsonObject waiting = chromeDone();
    // Only the kind changes and the clock stays where it is, so the post that follows shows that
    // the kind takes part in telling repeats apart.
    waiting["kind"] = "needs_you";
    browser(waiting);
    EXPECT_EQ(notifier.posted.size(), 3);
}

TEST_F(AlertCenterTest, SilencedAlertStillStartsTheRepeatWindow) {
    prefs->setQuietHoursEnabled(true);
    // The clock is set to 23:00 local time, which falls within the quiet hours although the test
    // sets no range of its own.
    now = QDateTime(QDate(2025, 1, 31), QTime(23, 0), Qt::LocalTime);
    browser(chromeDone());
    // The decision is logged with its reason even when neither the computer nor the phone is to
    // show anything.
    ASSERT_EQ(alertLines().size(), 1);
    EXPECT_EQ(alertLines().first(), QStringLiteral("Quelp: alert source=chatgpt kind=done "
                                                   "mac=false phone=false reason=quiet hours"));
    EXPECT_TRUE(notifier.posted.isEmpty());
    advance(3);
    browser(chromeDone());
    EXPECT_EQ(alertLines().size(), 1);
}

TEST_F(AlertCenterTest, PlainVoiceHasNoPictureAndThePhoneGetsThePlainTitleTwice) {
    prefs->setPlayful(false);
    prefs->setPhoneAlerts(true);
    // With phone alerts on and a phone paired, turning away-only off lets the alert go to the
    // phone without the test having to pretend that the user has left.
    prefs->setAwayOnly(false);
    phone.paired = true;
    QDir(TestEnv::home()).mkpath(QStringLiteral("pics/ready"));
    QFile png(TestEnv::home() + QStringLiteral("/pics/ready/success.png"));
    // The picture exists before the plain alert is sent, so the empty image path below comes from
    // the voice and not from a missing file. Its three bytes are no real image, which is enough
    // because only paths are compared.
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("png");
    png.close();
    AlertCenter::setPictureFolder(TestEnv::home() + QStringLiteral("/pics"));

    browser(chromeDone());
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, QStringLiteral("ChatGPT has finished"));
    EXPECT_TRUE(notifier.posted[0].imagePath.isEmpty());
    ASSERT_EQ(phone.sent.size(), 1);
    EXPECT_EQ(phone.sent[0].alert.title, QStringLiteral("ChatGPT has finished"));
    // The phone gets the alert together with a twin. In the plain voice both titles read the same;
    // the playful half of the test is where they part.
    EXPECT_EQ(phone.sent[0].twin->title, QStringLiteral("ChatGPT has finished"));
    EXPECT_FALSE(phone.sent[0].test);
    EXPECT_EQ(phone.sent[0].alert.kind, QStringLiteral("done"));

    // The playful voice attaches the picture's file, and the twin keeps the plain title.
    prefs->setPlayful(true);
    // Another chat name is needed here, since the clock has not moved and the first chat would be
    // dropped as a repeat.
    browser(chromeDone("Other"));
    ASSERT_EQ(notifier.posted.size(), 2);
    const QString copy = notifier.posted[1].imagePath;
    // The attached path may lie in another folder, so only the file name is compared with the
    // source picture's.
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("success.png"));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(phone.sent[1].alert.title, QStringLiteral("All done! ChatGPT finished your answer."));
    EXPECT_EQ(phone.sent[1].twin->title, QStringLiteral("ChatGPT has finished"));
}

TEST_F(AlertCenterTest, RecordsCarryTheFocusParts) {
    browser(chromeDone());
    QVariantMap record = center->lastAlert();
    // The exact count pins the record's shape: a field added or lost fails here even when no other
    // check names it.
    EXPECT_EQ(record.size(), 11);
    EXPECT_EQ(record["source"].toString(), QStringLiteral("chatgpt"));
    EXPECT_EQ(record["focusApp"].toString(), QString());
    EXPECT_FALSE(record["hasTTY"].toBool());
    EXPECT_EQ(record["browser"].toString(), QStringLiteral("chrome"));
    EXPECT_EQ(record["tabId"].toLongLong(), 42);
    EXPECT_EQ(record["windowId"].toLongLong(), 7);
    // The time is stored in UTC. Qt's ISO format writes the closing Z only for a UTC time, so a
    // local time stored by mistake would fail the next check as well.
    EXPECT_EQ(record["at"].toString(), now.toUTC().toString(Qt::ISODate));
    EXPECT_TRUE(record["at"].toString().endsWith(QLatin1Char('Z')));

    stop(); // no terminal found
    record = center->lastAlert();
    EXPECT_FALSE(record["hasTTY"].toBool());
    // A key absent from the map would read as 0, so -1 shows that a record without a tab states
    // this outright.
    EXPECT_EQ(record["tabId"].toLongLong(), -1);
    EXPECT_EQ(record["browser"].toString(), QString());

    focus.target = SourceFocus::TerminalTarget{QStringLiteral("com.apple.Terminal"), 321,
                                               QStringLiteral("/dev/pts/3")};
    // Another session and folder are used because the clock has not moved since the previous Stop.
    stop(json(R"({"session_id":"s2","cwd":"/w/other"})"));
    record = center->lastAlert();
    EXPECT_TRUE(record["hasTTY"].toBool());
    EXPECT_EQ(record["focusApp"].toString(), QStringLiteral("com.apple.Terminal"));
    EXPECT_EQ(notifier.posted.last().userInfo["appPid"].toLongLong(), 321);
}

TEST_F(AlertCenterTest, RecentAlertsKeepTheTwentyNewest) {
    // Each chat has its own name, so all 25 pass the repeat filter at one clock time. The
    // temporary QByteArray lives until the whole call ends, which keeps the pointer valid while
    // chromeDone copies the text into the JSON.
    for (int i = 0; i < 25; ++i)
        browser(chromeDone(QByteArray::number(i).constData()));
    const QVariantList recent = center->recentAlerts();
    ASSERT_EQ(recent.size(), 20);
    // The notifier keeps every post, so chat 0 is still its first entry although the list of
    // recent alerts has let chats 0 to 4 go (25 - 20 = 5).
    EXPECT_EQ(notifier.posted.first().body, QStringLiteral("Chat: 0"));
    // Newest first: chat 24 leads, chat 5 is the last one kept.
    EXPECT_EQ(recent.first(), center->lastAlert());
    EXPECT_EQ(notifier.posted.last().body, QStringLiteral("Chat: 24"));
}

TEST_F(AlertCenterTest, SelfTestWithoutPhoneSuiteMarksIdentifiersAndSendsNoPhone) {
    selfTest = true;
    legacyOn = true;
    prefs->setPhoneAlerts(true);
    prefs->setAwayOnly(false);
    phone.paired = true;
    browser(chromeDone());
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_TRUE(notifier.posted[0].identifier.startsWith(QStringLiteral("quelp-test-")));
    // The prefix has 11 characters and a UUID without braces has 36: 32 hex digits and 4 hyphens.
    EXPECT_EQ(notifier.posted[0].identifier.size(), 11 + 36);
    // The record holds what was decided, not what was sent: "phone" is true here while both phone
    // routes stay empty.
    EXPECT_TRUE(center->lastAlert()["phone"].toBool());
    EXPECT_TRUE(phone.sent.isEmpty());
    EXPECT_TRUE(legacy.sent.isEmpty());

    // Turning on the phone suite lifts the block for both routes, with the self-test still on.
    phoneSuite = true;
    browser(chromeDone("Next"));
    EXPECT_EQ(phone.sent.size(), 1);
    ASSERT_EQ(legacy.sent.size(), 1);
    EXPECT_FALSE(legacy.sent[0].second.has_value()); // the event had no address
}

TEST_F(AlertCenterTest, NormalIdentifierIsAnUpperCaseUuid) {
    browser(chromeDone());
    const QString id = notifier.posted[0].identifier;
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    // fromString gives a null UUID for text it cannot parse, so this proves the form, which length
    // and capitals alone do not.
    EXPECT_FALSE(QUuid::fromString(id).isNull());
}

TEST_F(AlertCenterTest, DesktopDeliveryIsRecordedAndTheFrogSoundPlaysOnlyWhenShown) {
    EXPECT_EQ(center->lastDesktopDelivery(), QStringLiteral("none yet"));
    browser(chromeDone());
    EXPECT_EQ(center->lastDesktopDelivery(), QStringLiteral("delivered"));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].toString().endsWith(QStringLiteral("ribbit.wav")));

    // From here on the notifier reports this error for a post, and its text has to reach
    // lastDesktopDelivery unchanged after "failed: ".
    notifier.failure = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown: gone");
    browser(chromeDone("Other"));
    EXPECT_EQ(center->lastDesktopDelivery(),
              QStringLiteral("failed: org.freedesktop.DBus.Error.ServiceUnknown: gone"));
    // The count stays at the one sound of the first alert, so the frog is silent when the desktop
    // did not take the notification.
    EXPECT_EQ(sound.played.size(), 1);
    // The record is written all the same.
    EXPECT_TRUE(center->lastAlert()["mac"].toBool());
}

TEST_F(AlertCenterTest, LastAlertNoteExplainsTheRecord) {
    prefs->setPhoneAlerts(true);
    prefs->setAwayOnly(false);
    phone.paired = true;
    // Under Debian's default locale, whose short format has seconds: hours and minutes only.
    QLocale::setDefault(QLocale::c());
    browser(chromeDone());
    ASSERT_TRUE(center->lastAlertNote().has_value());
    // The pattern wants a full stop straight after the minutes, so a time such as 14:05:09 would
    // not match.
    EXPECT_TRUE(center->lastAlertNote()->contains(
        QRegularExpression(QStringLiteral("^ChatGPT finished in Chrome at \\d\\d:\\d\\d\\. "))))
        << center->lastAlertNote()->toStdString();
    EXPECT_TRUE(center->lastAlertNote()->endsWith(
        QStringLiteral("Shown on this computer and sent to your phone.")));
    // A usage notice is recorded but leaves the note alone.
    const QString note = *center->lastAlertNote();
    center->usageLimitReached(UsageServiceID::claude,
                              LimitObservation(now, LimitScope::weekly, 1, 10), std::nullopt);
    EXPECT_EQ(center->lastAlert()["source"].toString(), QStringLiteral("usage_claude"));
    // The newest record is now the usage notice, so the note cannot simply be worded from whatever
    // lastAlert() returns.
    EXPECT_EQ(center->lastAlertNote(), note);
}

namespace {

// Takes the place of the real checks and keeps the arguments of each checkShown call as strings,
// in the order source, kind, title, name, which the test reads by index.
struct RecordingBannerChecks : BannerChecks {
    void checkShown(AlertSource source, AlertKind kind, const QString &title,
                    const QString &name) override {
        checked.append({rawValue(source), rawValue(kind), title, name});
    }
    // One fixed entry is enough to show that the alert centre passes this list on, since its own
    // shownChecks() must then have size 1.
    QVariantList shownChecks() const override { return {QVariantMap{{"shown", true}}}; }
    QList<QStringList> checked;
};

} // namespace

TEST_F(AlertCenterTest, OnlyAlertsHandedToTheDesktopGetTheirBannerChecked) {
    RecordingBannerChecks checks;
    bannerChecks = &checks;
    // The centre is built anew after the pointer is set, so that it is made with the recording
    // checks.
    buildCenter();
    browser(chromeDone("Trip"));
    ASSERT_EQ(checks.checked.size(), 1);
    EXPECT_EQ(checks.checked.first().mid(0, 2), (QStringList{"chatgpt", "done"}));
    EXPECT_EQ(checks.checked.first().at(2), notifier.posted.first().title);
    EXPECT_EQ(checks.checked.first().at(3), QStringLiteral("Trip"));
    EXPECT_EQ(center->shownChecks().size(), 1);

    // With finished alerts off the next event is not shown, and a banner that was never asked for
    // must not be looked for.
    prefs->setDoneAlerts(false);
    browser(chromeDone("Other"));
    EXPECT_EQ(checks.checked.size(), 1);
}

// Every notification of a picture shows the same file among the program's runtime files, never a
// new one in the temporary folder, and the files go when the alert centre does (at the end of a
// run). A file changed behind the program's back is written again.
TEST_F(AlertCenterTest, PicturesAreOneFileEachInTheRuntimeFolderAndGoAtTheEnd) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix. Pointing it at an empty folder makes a
    // stray picture visible to the check at the end.
    qputenv("TMPDIR", temporary.path().toUtf8());
    prefs->setPlayful(true);
    const QString folder = TestEnv::home() + QStringLiteral("/pics");
    const QByteArray original = "a picture";
    writeBytes(folder + QStringLiteral("/ready/success.png"), original);
    writeBytes(folder + QStringLiteral("/ready/hey-you.png"), "another picture");
    AlertCenter::setPictureFolder(folder);

    QJsonObject waiting = chromeDone("Waiting");
    waiting["kind"] = "needs_you";
    browser(chromeDone());
    browser(chromeDone("Other"));
    browser(waiting);
    ASSERT_EQ(notifier.posted.size(), 3);
    const QString success = notifier.posted[0].imagePath;
    // Two chats with the same picture share one path, so the folder does not grow with the number
    // of alerts.
    EXPECT_EQ(notifier.posted[1].imagePath, success);
    EXPECT_EQ(QFileInfo(success).absolutePath(),
              QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("quelp-pictures"));
    const QDir pictures(QFileInfo(success).absolutePath());
    // Three notifications leave two files, one for each picture. entryList sorts by name by
    // default, which puts hey-you.png first.
    EXPECT_EQ(pictures.entryList(QDir::Files),
              QStringList({QStringLiteral("hey-you.png"), QStringLiteral("success.png")}));
    EXPECT_EQ(readBytes(success), original);

    writeBytes(success, "spoilt");
    browser(chromeDone("Third"));
    EXPECT_EQ(readBytes(success), original);

    // Destroying the centre is what removes the folder, so the pictures must be read before this
    // point and center must not be used after it.
    center.reset();
    EXPECT_FALSE(pictures.exists());
    EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "nothing in the temporary folder";
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that follow.
    qputenv("TMPDIR", oldTemp);
}
