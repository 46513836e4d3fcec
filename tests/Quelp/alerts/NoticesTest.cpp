// The still-working note, the usage notices, the app's notices and the test alert.
#include "tests/Quelp/alerts/AlertCenterFixture.h"

namespace {

// Builds a usage window of 40 messages that resets five hours after it starts. With a start of
// 09:41 the reset is 14:41, which is where the clock times in the expected bodies below come from.
UsageSnapshot windowSnapshot(const QDateTime &start) {
    UsageSnapshot snapshot;
    snapshot.windowCount = 40;
    snapshot.windowStart = start;
    snapshot.windowResetsAt = start.addSecs(5 * 3600);
    return snapshot;
}

} // namespace

// The still-working note obeys the finished-alerts switch. When that switch stops it, nothing is
// posted, but the decision is still written to the log and kept as the last alert, with the same
// reason in both places.
TEST_F(AlertCenterTest, StillWorkingNoteWithFinishedAlertsOffIsRecordedNotPosted) {
    prefs->setDoneAlerts(false);
    center->stillWorkingNote(QStringLiteral("app"), QStringLiteral("1 shell still running"),
                             AlertFocus::claudeCode(QStringLiteral("/w/app"), QString()));
    EXPECT_TRUE(notifier.posted.isEmpty());
    // The newest log line is compared whole, so its field order and wording are fixed by this
    // test: renaming a field or moving the reason breaks it.
    EXPECT_EQ(alertLines().last(), QStringLiteral("Quelp: alert source=claude_code "
                                                  "kind=still_working mac=false phone=false "
                                                  "reason=done alerts off"));
    EXPECT_EQ(center->lastAlert()["reason"].toString(), QStringLiteral("done alerts off"));
}

TEST_F(AlertCenterTest, UsageWarningTitlesAndBodies) {
    const QDateTime start = QDateTime(QDate(2025, 1, 31), QTime(9, 41), Qt::LocalTime);
    usage.snapshots[int(UsageServiceID::claude)] = windowSnapshot(start);
    // The body takes "about 50" from this limit. The 40 equals the snapshot's window count, so the
    // sentence agrees with either. With 1 as the third value the text says "last time"; the weekly
    // limit further down has 3 there and says "You usually run out".
    const LearnedLimit window(LimitScope::window, 50, 1, 40);

    // The reset time is passed in by the caller, while the start, 09:41, comes from the snapshot
    // stored for this service. Both are needed for the full body.
    center->usageWarning(UsageServiceID::claude, window, 94, start.addSecs(5 * 3600));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title,
              QStringLiteral("Heads up! You're getting close to where Claude ran out before."));
    EXPECT_EQ(notifier.posted[0].body,
              QStringLiteral("You've sent 40 messages since 09:41. You ran out after about 50 "
                             "last time. Resets around 14:41."));
    EXPECT_EQ(notifier.posted[0].userInfo["tab"].toString(), QStringLiteral("usage"));
    // The percentage becomes part of the recorded kind, so 94 gives usage_94, and the service
    // becomes part of the source. The phone and the log can tell usage notices apart by these.
    EXPECT_EQ(center->lastAlert()["kind"].toString(), QStringLiteral("usage_94"));
    EXPECT_EQ(center->lastAlert()["source"].toString(), QStringLiteral("usage_claude"));

    advance(1);
    prefs->setPlayful(false);
    // Two things change here: with the playful voice off the title turns plain, and with no reset
    // time the "Resets around" sentence is left out, so the body ends at "last time."
    center->usageWarning(UsageServiceID::claude, window, 95, std::nullopt);
    EXPECT_EQ(notifier.posted[1].title,
              QStringLiteral("Almost where you ran out of Claude before"));
    EXPECT_TRUE(notifier.posted[1].body.endsWith(QStringLiteral("last time.")));

    prefs->setPlayful(true);
    // A weekly limit brings its own count. This test stores no ChatGPT snapshot, so the 1 in "1
    // message" is the limit's last value, and it also picks the singular. The weekly body has no
    // reset sentence, although a time is passed.
    const LearnedLimit weekly(LimitScope::weekly, 300, 3, 1);
    center->usageWarning(UsageServiceID::chatgpt, weekly, 95, start);
    EXPECT_EQ(notifier.posted[2].title,
              QStringLiteral("Careful! You're almost where ChatGPT ran out before."));
    EXPECT_EQ(notifier.posted[2].body,
              QStringLiteral("You've sent 1 message in the last 7 days. You usually run out after "
                             "about 300 in 7 days."));
}

// One limit notice goes out in up to three texts: the desktop's, the phone's and the phone's twin.
// The first two follow the playful setting, while the twin stays plain whatever the setting is.
// The phone gets its copy here because phone alerts are on and a phone is paired.
TEST_F(AlertCenterTest, LimitReachedCarriesTheVoiceToMacPhoneAndTwin) {
    prefs->setPhoneAlerts(true);
    phone.paired = true;
    const QDateTime start = QDateTime(QDate(2025, 1, 31), QTime(9, 41), Qt::LocalTime);
    usage.snapshots[int(UsageServiceID::claude)] = windowSnapshot(start);
    // The scope decides which count is printed: a window observation uses the 45, a weekly one the
    // last value. The stored snapshot holds 40 but the body says 45, so the observation's count
    // wins and the snapshot supplies just the start of the window.
    const LimitObservation observation(now, LimitScope::window, 45, 200);
    const QString plain =
        QStringLiteral("You'd sent 45 messages since 09:41 on this computer. Quelp "
                       "will remember this and warn you before you get there "
                       "next time. Resets around 14:41.");
    const QString frog = QStringLiteral("You'd sent 45 messages since 09:41 on this computer. I'll "
                                        "remember, and warn you before you get there next time. "
                                        "Resets around 14:41.");

    center->usageLimitReached(UsageServiceID::claude, observation, start.addSecs(5 * 3600));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, QStringLiteral("Claude says you've reached your limit"));
    EXPECT_EQ(notifier.posted[0].body, frog);
    ASSERT_EQ(phone.sent.size(), 1);
    EXPECT_EQ(phone.sent[0].alert.body, frog);
    EXPECT_EQ(phone.sent[0].twin->body, plain);
    // A reached limit travels to the phone as a needs_you alert, yet the switch for those alerts
    // does not hold it back, as the quiet-hours test shows.
    EXPECT_EQ(phone.sent[0].alert.kind, QStringLiteral("needs_you"));
    EXPECT_EQ(phone.sent[0].alert.source, QStringLiteral("usage_claude"));

    prefs->setPlayful(false);
    center->usageLimitReached(UsageServiceID::claude, observation, start.addSecs(5 * 3600));
    EXPECT_EQ(notifier.posted[1].body, plain);
    EXPECT_EQ(phone.sent[1].alert.body, plain);
    EXPECT_EQ(phone.sent[1].twin->body, plain);

    // The same 45 is given again, but the weekly scope picks the 1, and so "1 message" in the
    // singular. As with the weekly warning, the body ends without a reset sentence.
    const LimitObservation weekly(now, LimitScope::weekly, 45, 1);
    center->usageLimitReached(UsageServiceID::gemini, weekly, start);
    EXPECT_EQ(notifier.posted[2].title,
              QStringLiteral("Gemini says you've reached your weekly limit"));
    EXPECT_TRUE(notifier.posted[2].body.startsWith(
        QStringLiteral("You'd sent 1 message in the last 7 days on this computer.")));
    EXPECT_TRUE(notifier.posted[2].body.endsWith(QStringLiteral("next time.")));
}

// Usage notices ignore the finished and needs-you switches, both off here, and are held back by
// quiet hours alone. The clock is moved by assigning now, so each call is judged at the time set
// just before it.
TEST_F(AlertCenterTest, UsageNoticesKeepOnlyQuietHours) {
    const LimitObservation observation(now, LimitScope::weekly, 1, 10);
    prefs->setQuietHoursEnabled(true);
    prefs->setDoneAlerts(false);
    prefs->setNeedsYouAlerts(false);
    now = QDateTime(QDate(2025, 1, 31), QTime(23, 30), Qt::LocalTime);
    center->usageLimitReached(UsageServiceID::claude, observation, std::nullopt);
    EXPECT_TRUE(notifier.posted.isEmpty());
    // A notice held back by quiet hours leaves no last alert at all, unlike the still-working
    // note, which is recorded with its reason.
    EXPECT_TRUE(center->lastAlert().isEmpty());

    // The quiet range in force at the start covers 23:30 and no longer covers 07:00, so the same
    // observation is posted on the second attempt.
    now = QDateTime(QDate(2025, 2, 1), QTime(7, 0), Qt::LocalTime);
    center->usageLimitReached(UsageServiceID::claude, observation, std::nullopt);
    EXPECT_EQ(notifier.posted.size(), 1);

    // Read as minutes after midnight, 600 is 10:00, the very time set below. An equal start and
    // end therefore mean an empty quiet range, not a whole day of silence.
    prefs->setQuietStart(600);
    prefs->setQuietEnd(600);
    now = QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::LocalTime);
    center->usageLimitReached(UsageServiceID::claude, observation, std::nullopt);
    EXPECT_EQ(notifier.posted.size(), 2);

    // Phone switched on, but no phone can be reached: the desktop only, the record says phone.
    prefs->setPhoneAlerts(true);
    center->usageLimitReached(UsageServiceID::claude, observation, std::nullopt);
    EXPECT_EQ(notifier.posted.size(), 3);
    EXPECT_TRUE(phone.sent.isEmpty());
    // The flag follows the setting, not the delivery, which is why it is true beside an empty list
    // of sent alerts. The next check fixes the number of entries in the record, so adding one
    // means changing it here too.
    EXPECT_TRUE(center->lastAlert()["phone"].toBool());
    EXPECT_EQ(center->lastAlert().size(), 6);
}

// "none" has to silence both ways a sound can start: the name handed to the notification server
// and the file the program plays itself. The four calls cover four separate posting paths, and a
// path that skipped the setting would show up in one of the two checks.
TEST_F(AlertCenterTest, SoundNoneSilencesEveryNoticeAndTheTest) {
    prefs->setAlertSound(QStringLiteral("none"));
    center->usageLimitReached(UsageServiceID::claude,
                              LimitObservation(now, LimitScope::weekly, 1, 10), std::nullopt);
    center->postNotice(QStringLiteral("Quelp wasn't running"), QStringLiteral("body"),
                       SettingsTab::general);
    center->postInfo(QStringLiteral("Chrome is connected"), QStringLiteral("body"));
    center->sendTest();
    ASSERT_EQ(notifier.posted.size(), 4);
    for (const NotificationRequest &request : notifier.posted)
        EXPECT_TRUE(request.soundName.isEmpty()) << request.title.toStdString();
    EXPECT_TRUE(sound.played.isEmpty());
    // The order of posting gives the indexes: 1 is the notice, which opens the settings tab it was
    // given, and 2 is the info, which takes no tab and opens "alerts".
    EXPECT_EQ(notifier.posted[1].userInfo["tab"].toString(), QStringLiteral("general"));
    EXPECT_EQ(notifier.posted[2].userInfo["tab"].toString(), QStringLiteral("alerts"));
    EXPECT_TRUE(notifier.posted[1].imagePath.isEmpty());
}

TEST_F(AlertCenterTest, TestAlertWordingAndPhoneResults) {
    center->sendTest();
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, QStringLiteral("Hello from Quelp \U0001F438"));
    EXPECT_EQ(
        notifier.posted[0].body,
        QStringLiteral("Chat: Weekend trip ideas\nJust checking I can reach you. Real alerts "
                       "say things like \u201CAll done! ChatGPT finished your answer.\u201D"));
    EXPECT_EQ(center->lastPhoneResult(),
              QStringLiteral("Sent to this computer. Connect your phone to get alerts there too."));
    EXPECT_EQ(phone.tests, 0);
    // A test is not an alert: it leaves the last alert empty, so trying it out does not replace
    // the record of a real one.
    EXPECT_TRUE(center->lastAlert().isEmpty());
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].toString().endsWith(QStringLiteral("ribbit.wav")));

    // Pairing a phone is enough for the relay test to be sent; the phone-alerts setting is not
    // touched here.
    phone.paired = true;
    center->sendTest();
    EXPECT_EQ(phone.tests, 1);
    EXPECT_EQ(center->lastPhoneResult(), QStringLiteral("Sent to your phone."));

    // With the legacy push on, its outcome arrives last and stays.
    legacyOn = true;
    center->sendTest();
    EXPECT_EQ(legacy.sent.size(), 1);
    EXPECT_EQ(center->lastPhoneResult(), QStringLiteral("Sent to your phone and this computer."));
    legacyOn = false;

    // In self-test mode the identifier begins with quelp-test-, the same prefix that the standard
    // sound sample carries further down.
    selfTest = true;
    center->sendTest();
    EXPECT_TRUE(notifier.posted.last().identifier.startsWith(QStringLiteral("quelp-test-")));
}

// The relay test and the legacy push answer in either order; whichever fails, the result says
// so, and a success arriving later never covers it.
TEST_F(AlertCenterTest, ATestThatFailedSomewhereIsNeverReportedAsSent) {
    const QString relayFailed = QStringLiteral(
        "Couldn't send to your phone just now. Check your internet connection and try again.");
    const QString pushFailed =
        QStringLiteral("Couldn't send to your phone. Check your internet connection.");
    struct Case {
        const char *what;
        bool paired, relayFails, pushFails, relayAnswersLast;
        QString shown;
    };
    // In the first row the push fails during sendTest and the relay's success comes afterwards,
    // yet the failure text stays. When both fail, the two texts are joined with a space, the
    // push's first. When both succeed, the later answer is shown: the relay's here, the push's in
    // the test above.
    const Case cases[] = {
        {"push fails, relay answers last", true, false, true, true, pushFailed},
        {"push fails, relay answers first", true, false, true, false, pushFailed},
        {"relay fails, push answers last", true, true, false, false, relayFailed},
        {"relay fails, push answers first", true, true, false, true, relayFailed},
        {"both fail", true, true, true, true, pushFailed + QLatin1Char(' ') + relayFailed},
        {"both reach the phone", true, false, false, true, QStringLiteral("Sent to your phone.")},
        {"no paired phone, push fails", false, false, true, true, pushFailed},
        {"no paired phone, push reaches it", false, false, false, true,
         QStringLiteral("Sent to your phone and this computer.")},
    };
    legacyOn = true;
    // One center runs through the whole table, so sendTest has to start its result afresh. A
    // failure left over from "both fail" would otherwise show up in "both reach the phone".
    for (const Case &c : cases) {
        phone.paired = c.paired;
        phone.failing = c.relayFails;
        phone.answerLater = c.relayAnswersLast;
        // Cleared so that an answer held back in an earlier row can't be delivered again in this
        // one.
        phone.later = nullptr;
        legacy.failing = c.pushFails;
        center->sendTest();
        // The held-back relay answer is delivered here, after the push has had its turn. Without a
        // paired phone the relay is not asked, so there is nothing to deliver even where the row
        // says it answers last.
        if (phone.later)
            phone.later();
        EXPECT_EQ(center->lastPhoneResult(), c.shown) << c.what;
    }
}

TEST_F(AlertCenterTest, StandardSampleIsPostedAndRemovedByItself) {
    selfTest = true;
    center->playStandard();
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].identifier, QStringLiteral("quelp-test-standard-sound"));
    EXPECT_EQ(notifier.posted[0].body, QStringLiteral("This is the standard alert sound."));
    // The standard sound is named in the request, unlike the frog's, which the program plays from
    // its own file.
    EXPECT_FALSE(notifier.posted[0].soundName.isEmpty());
    // The removal happens some time after posting, so the test waits for it. The comparison with a
    // one-item list also proves that nothing else was removed.
    EXPECT_TRUE(TestEnv::waitFor([this] { return !notifier.removed.isEmpty(); }));
    EXPECT_EQ(notifier.removed, QStringList{QStringLiteral("quelp-test-standard-sound")});
}
