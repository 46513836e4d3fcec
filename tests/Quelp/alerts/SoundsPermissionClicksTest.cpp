// Alert sounds, the permission state and sound finding, presentation and clicks.
#include "tests/Quelp/alerts/AlertCenterFixture.h"

#include <QFile>

// The choice is worked out from two settings at the moment it is asked for. Turning the playful
// voice off makes "frog" act as standard without rewriting the stored value, so turning it on
// again brings the frog back.
TEST_F(AlertCenterTest, EffectiveSoundChoice) {
    struct Case {
        const char *stored;
        bool playful;
        AlertSounds::Choice expected;
    };
    // Playful off changes the frog to standard, while "none" and "standard" stand as stored. A
    // value that is not known, such as "loud", is treated as the frog.
    const Case cases[] = {
        {"frog", true, AlertSounds::Choice::frog},
        {"frog", false, AlertSounds::Choice::standard},
        {"none", true, AlertSounds::Choice::none},
        {"standard", true, AlertSounds::Choice::standard},
        {"loud", true, AlertSounds::Choice::frog},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->setAlertSound(QString::fromUtf8(c.stored));
        prefs->setPlayful(c.playful);
        EXPECT_EQ(AlertSounds::choice(*prefs), c.expected);
        EXPECT_EQ(prefs->alertSound(), QString::fromUtf8(c.stored)); // the setting stays
    }
}

TEST_F(AlertCenterTest, NotificationSoundFallsBackToTheStandardOne) {
    using Sound = AlertSounds::Sound;
    // The built-in resources carry both frog sounds.
    const auto ribbit = AlertSounds::sound(AlertKind::done, *prefs);
    ASSERT_TRUE(ribbit.has_value());
    EXPECT_EQ(ribbit->kind, Sound::Kind::file);
    EXPECT_EQ(ribbit->fileName, QStringLiteral("ribbit.wav"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/sounds/croak.wav")));
    // A default-built Sound stands for the standard one. An alert without a kind gets it even
    // while the frog is chosen.
    EXPECT_EQ(AlertSounds::sound(std::nullopt, *prefs), Sound{});

    // A folder without croak.wav: waiting alerts get the standard sound.
    const QString folder = TestEnv::home() + QStringLiteral("/sounds");
    QDir().mkpath(folder);
    // Only ribbit.wav goes into the folder. Finished alerts can still find their file there while
    // waiting alerts can't, and the previews below depend on that difference.
    QFile::copy(QStringLiteral(":/sounds/ribbit.wav"), folder + QStringLiteral("/ribbit.wav"));
    AlertSounds::setResourceFolder(folder);
    EXPECT_EQ(AlertSounds::sound(AlertKind::needsYou, *prefs), Sound{});

    // Previews: a second one stops the first; a missing file leaves the playing one alone.
    AlertSounds::preview(AlertKind::done, sound);
    // The center's preview uses the same player as the direct call before it, so it is the second
    // sound: two are started and the first is stopped.
    center->previewSound(AlertKind::done);
    EXPECT_EQ(sound.played.size(), 2);
    EXPECT_EQ(sound.stopped.size(), 1);
    // The file is looked up before the player is touched. With croak.wav missing, the counts stay
    // as they were and the earlier sound keeps playing.
    AlertSounds::preview(AlertKind::needsYou, sound);
    EXPECT_EQ(sound.played.size(), 2);
    EXPECT_TRUE(sound.playing.has_value());
}

TEST(SoundProblems, OutputProblemOrder) {
    using P = SoundProblems::Problem;
    struct Case {
        const char *name;
        OutputLevels levels;
        bool hasOutput;
        std::optional<P> expected;
    };
    // The first row has every problem at once and reports muted, so mute is looked at before the
    // volumes. Volumes of 0.0005 and 0.001 already count as zero. When the device can't be read,
    // the alert volume of 0.0 is not reported, and noOutput needs both no device and no output.
    const Case cases[] = {
        {"muted and silent", {true, true, 0.0f, 0.0}, true, P::muted},
        {"mute unreadable, volume 0.0005", {true, std::nullopt, 0.0005f, {}}, true, P::volumeZero},
        {"alert volume 0.001", {true, false, 0.5f, 0.001}, true, P::alertVolumeZero},
        {"all fine", {true, false, 0.5f, 0.5}, true, std::nullopt},
        {"device unreadable, outputs exist", {false, {}, {}, 0.0}, true, std::nullopt},
        {"no audio output at all", {false, {}, {}, {}}, false, P::noOutput},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoundProblems::outputProblem(c.levels, c.hasOutput), c.expected);
    }
    EXPECT_EQ(SoundProblems::name(P::noOutput), QStringLiteral("noOutput"));
}

// A refresh answers later, through signals. The permission signal comes after each refresh, even
// with an unchanged value, so its count tells when a refresh is through and the next may start.
TEST_F(AlertCenterTest, PermissionFollowsTheNotificationServer) {
    int allowedNotices = 0;
    int problemNotices = 0;
    QObject::connect(center.get(), &AlertCenter::notificationsAllowedChanged,
                     [&] { ++allowedNotices; });
    QObject::connect(center.get(), &AlertCenter::soundProblemChanged, [&] { ++problemNotices; });
    EXPECT_FALSE(center->notificationsAllowed().has_value()); // not decided before the first look

    sound.state = OutputLevels{true, true, 0.5f, {}};
    center->refreshPermission();
    ASSERT_TRUE(TestEnv::waitFor([&] { return allowedNotices == 1; }));
    EXPECT_EQ(center->notificationsAllowed(), true);
    EXPECT_FALSE(center->previewsHidden());
    // This is read right after the wait for the permission signal, so the sound finding has to be
    // in place by then.
    EXPECT_EQ(center->soundProblem(), SoundProblems::Problem::muted);

    // The same finding again is not republished; the permission is.
    center->refreshPermission();
    ASSERT_TRUE(TestEnv::waitFor([&] { return allowedNotices == 2; }));
    EXPECT_EQ(problemNotices, 1);

    // A missing server gives a definite false. The empty value is kept for the time before the
    // first look.
    notifier.serverPresent = false;
    center->refreshPermission();
    ASSERT_TRUE(TestEnv::waitFor([&] { return allowedNotices == 3; }));
    EXPECT_EQ(center->notificationsAllowed(), false);

    notifier.serverPresent = true;
    // A server that can't show body text counts as hiding previews, the same state a user's own
    // setting would otherwise explain.
    notifier.serverInfo.showsBody = false;
    center->refreshPermission();
    ASSERT_TRUE(TestEnv::waitFor([&] { return allowedNotices == 4; }));
    EXPECT_TRUE(center->previewsHidden());
}

// The mark has to be a real boolean true. The text "true" and a missing key both leave the note as
// an ordinary one.
TEST_F(AlertCenterTest, QuietNotesAreListedOnly) {
    EXPECT_TRUE(AlertCenter::listOnly({{"quelpQuiet", true}}));
    EXPECT_FALSE(AlertCenter::listOnly({{"quelpQuiet", false}}));
    EXPECT_FALSE(AlertCenter::listOnly({{"quelpQuiet", "true"}}));
    EXPECT_FALSE(AlertCenter::listOnly({}));
}

TEST_F(AlertCenterTest, ClickMarksMoodsSeenAndHandsTheFocusOn) {
    browser(QJsonObject{{"kind", "done"}, {"source", "claude"}, {"tabId", 5}});
    browser(QJsonObject{{"kind", "started"}, {"source", "gemini"}, {"tabId", 6}});
    // Gemini started after Claude finished, yet the mood is finished: it outranks working until it
    // has been seen.
    ASSERT_EQ(moods->mood(), FrogMood::finished);

    // Moves the clock past the two events, so the click time checked below can't be one of theirs.
    advance(1);
    notifier.click();
    EXPECT_EQ(AlertCenter::lastClickAt(), now); // set at once, before the queued work
    ASSERT_TRUE(TestEnv::waitFor([this] { return !focus.focused.isEmpty(); }));
    EXPECT_EQ(focus.focused[0]["tabId"].toLongLong(), 5);
    EXPECT_EQ(moods->mood(), FrogMood::working); // finished cleared, working stays

    // A notification with no user info still clears the moods and reaches the focuser.
    emit notifier.clicked(QStringLiteral("X"), {}, QStringLiteral("default"));
    ASSERT_TRUE(TestEnv::waitFor([this] { return focus.focused.size() == 2; }));
    EXPECT_TRUE(focus.focused[1].isEmpty());
}

// Eleven results numbered 0 to 10 go in. The newest stands first, so the list runs from 10 down to
// 1 and 0 has dropped out. An empty result clears the last result but takes no place in the
// history.
TEST_F(AlertCenterTest, ClickHistoryKeepsTenAndIgnoresEmptyResults) {
    for (int i = 0; i < 11; ++i)
        center->setLastClickResult({{"type", "browser"}, {"n", i}});
    ASSERT_EQ(center->recentClicks().size(), 10);
    EXPECT_EQ(center->recentClicks().first().toMap()["n"].toInt(), 10);
    EXPECT_EQ(center->recentClicks().last().toMap()["n"].toInt(), 1);
    center->setLastClickResult({});
    EXPECT_EQ(center->recentClicks().size(), 10);
    EXPECT_TRUE(center->lastClickResult().isEmpty());
}

// Who plays an alert's sound: the program plays its frog file or the theme's standard sound,
// a server that plays sounds gets the standard one named instead, and nothing plays while the
// user has notifications held back.
TEST_F(AlertCenterTest, WhoPlaysTheAlertSound) {
    struct Case {
        const char *name;
        bool playful;
        bool serverPlaysSounds;
        bool inhibited;
        int files;  // frog files the program plays
        int events; // theme sounds the program starts
        bool namedToServer;
    };
    // For "standard" the program starts the theme sound and also names it in the request; if the
    // server plays sounds itself, the program keeps quiet so that it isn't heard twice. The frog
    // is not named to the server, so the program plays it in both cases. When held back, the
    // program plays nothing, but the standard name stays in the request.
    const Case cases[] = {
        {"frog", true, false, false, 1, 0, false},
        {"frog, server plays sounds", true, true, false, 1, 0, false},
        {"standard", false, false, false, 0, 1, true},
        {"standard, server plays sounds", false, true, false, 0, 0, true},
        {"frog, held back", true, false, true, 0, 0, false},
        {"standard, held back", false, false, true, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prefs->setPlayful(c.playful);
        notifier.serverPlaysSounds = c.serverPlaysSounds;
        notifier.inhibited = c.inhibited;
        // The player's lists are emptied for each row because the counts are per row. The posted
        // notifications pile up instead, which is why the last one is read.
        sound.played.clear();
        sound.events.clear();
        center->postDesktop(QStringLiteral("Done"), QStringLiteral("Chat: x"), AlertFocus(),
                            AlertKind::done, std::nullopt, false);
        EXPECT_EQ(sound.played.size(), c.files);
        EXPECT_EQ(sound.events.size(), c.events);
        // Rows that start no theme sound leave the list empty, and first() must not be called on
        // an empty list.
        if (c.events > 0) {
            EXPECT_EQ(sound.events.first(), QStringLiteral("message-new-instant"));
        }
        EXPECT_EQ(notifier.posted.last().soundName.isEmpty(), !c.namedToServer);
    }
}
