// The settings store against a real settings file in the temporary home.
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/PairedPhones.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Stands in for the paired phones with an answer the test can change at any time, also after Prefs
// has been given the object.
class FixedPhones : public PairedPhones {
public:
    bool paired = false;
    bool hasPairedPhone() const override { return paired; }
};

// Offers two views of the settings. load() opens the real file as the program does, and setters
// reach that file. loadFromDisk(), stored() and storedKeys() read a copy of the bytes on disk, so
// they show what was really written and not what QSettings remembers.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }

    // The caller owns the result. Format, scope and both names together decide which file is used,
    // so every opening through here leads to the same one.
    static QSettings *openStore() {
        return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelp"),
                             QStringLiteral("Quelp"));
    }
    static QString path() { return std::unique_ptr<QSettings>(openStore())->fileName(); }

    // Writes the settings file by hand, as an earlier run (or the user) left it.
    static void writeFile(const QByteArray &body) {
        // QFile does not create folders, and the settings folder need not exist in a fresh home.
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QSettings re-reads a file it has seen only when its size or time changed: a comment
        // of a new length each time tells it so.
        static int written = 0;
        // Keys in the General section are read without a group name, so a body line such as
        // quietStart=abc is the key quietStart.
        file.write("; " + QByteArray(++written, '#') + "\n[General]\n" + body);
    }

    // QSettings keeps the files it has read, with their values' types, for the whole process. A
    // later start reads the bytes on disk, so read a fresh copy of them under a new name.
    static QSettings *openFromDisk() {
        static int copies = 0;
        const QString copy = TestEnv::home() + QStringLiteral("/disk-copy-%1.ini").arg(++copies);
        // QFile::copy refuses to overwrite, and a leftover under this name would then be read in
        // place of the current settings.
        QFile::remove(copy);
        QFile::copy(path(), copy);
        // The caller owns the result. When there is no settings file yet, the copy fails and this
        // is an empty store.
        return new QSettings(copy, QSettings::IniFormat);
    }
    // Numbers and truth values come back from an INI file as text, which is why tests compare
    // stored values as strings such as "true".
    static QVariant stored(const QString &key) {
        return std::unique_ptr<QSettings>(openFromDisk())->value(key);
    }
    static QStringList storedKeys() {
        return std::unique_ptr<QSettings>(openFromDisk())->allKeys();
    }

    // Starts the program's settings anew from the real file. Prefs works on the store it is given,
    // so the old Prefs has to go before its store is replaced. A reference from an earlier load()
    // is dead after this call.
    Prefs &load() {
        prefs_.reset();
        store_.reset(openStore());
        prefs_ = std::make_unique<Prefs>(*store_);
        return *prefs_;
    }
    // What the next start loads.
    Prefs &loadFromDisk() {
        // The same order as in load(). The store is a copy here, so a setter called on this Prefs
        // does not reach the real settings file.
        prefs_.reset();
        store_.reset(openFromDisk());
        prefs_ = std::make_unique<Prefs>(*store_);
        return *prefs_;
    }

    // Declared before prefs_, so it is destroyed after it: members go in reverse order, and Prefs
    // must not outlive its store.
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<Prefs> prefs_;
};

// Defaults live in memory only. The topic is the exception, since it is made at the first start
// and has to be the same at the next.
TEST_F(PrefsTest, FirstStartHasEveryDefaultAndWritesOnlyANewTopic) {
    Prefs &prefs = load();
    EXPECT_TRUE(prefs.doneAlerts());
    EXPECT_TRUE(prefs.needsYouAlerts());
    EXPECT_FALSE(prefs.phoneAlerts());
    EXPECT_FALSE(prefs.quietHoursEnabled());
    // Quiet hours are minutes of the day: 1320 is 22 times 60, or 22:00, and 420 is 07:00. The
    // default range therefore runs over midnight, with a start greater than its end.
    EXPECT_EQ(prefs.quietStart(), 1320);
    EXPECT_EQ(prefs.quietEnd(), 420);
    EXPECT_TRUE(prefs.awayOnly());
    EXPECT_EQ(prefs.awayMinutes(), 2);
    EXPECT_FALSE(prefs.skipWhenLooking());
    EXPECT_TRUE(prefs.startAtLoginChoice());
    EXPECT_EQ(prefs.hotKeyCode(), 49);
    EXPECT_EQ(prefs.hotKeyModifiers(), 2560); // Alt+Shift+Space: free on the common desktops
    EXPECT_TRUE(prefs.pasteGuardEnabled());
    EXPECT_TRUE(prefs.customWords().isEmpty());
    EXPECT_FALSE(prefs.onboardingDone());
    EXPECT_TRUE(prefs.desktopAlerts());
    EXPECT_EQ(prefs.textSize(), 0);
    EXPECT_FALSE(prefs.highContrast());
    EXPECT_EQ(prefs.phoneType(), QString());
    EXPECT_EQ(prefs.browserChoice(), QString());
    EXPECT_TRUE(prefs.playful());
    EXPECT_EQ(prefs.alertSound(), QStringLiteral("frog"));
    EXPECT_TRUE(prefs.showUsageInMenuBar());

    // The new topic has no fixed value to compare with, so its form is checked here and its stored
    // copy below.
    EXPECT_TRUE(PhoneLink::isEasyToType(prefs.ntfyTopic())) << prefs.ntfyTopic().toStdString();
    // A default in the file would look like a choice the user had made and would hold even if the
    // default changed later.
    EXPECT_EQ(storedKeys(), QStringList{QStringLiteral("ntfyTopic")});
    EXPECT_EQ(stored(QStringLiteral("ntfyTopic")).toString(), prefs.ntfyTopic());
    // A new setting changes this count. Its default then belongs in the list above, and its setter
    // in EveryChangeSurvivesTheNextStart.
    EXPECT_EQ(Prefs::registeredDefaults().size(), 24);
}

// The limit applies while loading and not to the file: 0, -5 and 1 all read as 1, 2 stays 2, and
// the text on disk is unchanged.
TEST_F(PrefsTest, AwayMinutesBelowTwoLoadsAsOneWithoutRewriting) {
    const std::pair<const char *, qint64> cases[] = {
        {"0", 1}, {"-5", 1}, {"1", 1}, {"2", 2}, {"9", 9}};
    for (const auto &[text, expected] : cases) {
        TestEnv::resetHome();
        // With a topic present, loading has none to make up and so no reason to write the file.
        // Many of the tests below add one for this.
        writeFile(QByteArray("awayMinutes=") + text + "\nntfyTopic=kept\n");
        EXPECT_EQ(load().awayMinutes(), expected) << text;
        EXPECT_EQ(stored(QStringLiteral("awayMinutes")).toString(), QString::fromLatin1(text));
    }
}

TEST_F(PrefsTest, BlankTopicIsReplacedButALineBreakStays) {
    // The quotes matter: QSettings trims an unquoted value, and the three spaces would arrive as
    // an empty text.
    writeFile("ntfyTopic=\"   \"\n");
    const QString fresh = load().ntfyTopic();
    EXPECT_TRUE(PhoneLink::isEasyToType(fresh));
    EXPECT_EQ(stored(QStringLiteral("ntfyTopic")).toString(), fresh);

    TestEnv::resetHome();
    // The file holds a backslash and a t, which QSettings reads as a tab. A tab and a space
    // together are blank too, so a new topic is made.
    writeFile("ntfyTopic=\"\\t \"\n");
    EXPECT_TRUE(PhoneLink::isEasyToType(load().ntfyTopic()));

    TestEnv::resetHome();
    // The file holds an escaped line break, which is not blank to the loader and is kept. The
    // legacy switch is on so that the empty phoneTopic below can only come from the topic, not
    // from alerts to the phone being off.
    writeFile("ntfyTopic=\\n\nlegacyNtfyPhoneAlerts=true\n");
    Prefs &prefs = load();
    EXPECT_EQ(prefs.ntfyTopic(), QStringLiteral("\n"));
    EXPECT_EQ(prefs.alertRules().phoneTopic, QString()); // blank to the alert rules

    TestEnv::resetHome();
    writeFile("ntfyTopic=\" old-topic \"\n");
    EXPECT_EQ(load().ntfyTopic(), QStringLiteral(" old-topic ")); // kept untrimmed
}

TEST_F(PrefsTest, TextsLoadTheirValuesAndFallBackForLists) {
    // Each text is one its key accepts. The topic looks like a number but must stay text.
    writeFile("alertSound=standard\nbrowserChoice=chrome\nphoneType=iphone\nntfyTopic=42\n");
    Prefs &prefs = load();
    EXPECT_EQ(prefs.alertSound(), QStringLiteral("standard"));
    EXPECT_EQ(prefs.browserChoice(), QStringLiteral("chrome"));
    EXPECT_EQ(prefs.phoneType(), QStringLiteral("iphone"));
    EXPECT_EQ(prefs.ntfyTopic(), QStringLiteral("42")); // any text is a topic

    TestEnv::resetHome();
    // QSettings reads an unquoted comma as a list, so "a, b" arrives as two entries, and
    // @Invalid() as a value without a type. Neither is a text, so each key takes its default.
    writeFile("alertSound=a, b\nbrowserChoice=x, y\nphoneType=@Invalid()\nntfyTopic=t\n");
    Prefs &fallback = load();
    EXPECT_EQ(fallback.alertSound(), QStringLiteral("frog"));
    EXPECT_EQ(fallback.browserChoice(), QString());
    EXPECT_EQ(fallback.phoneType(), QString());
}

// Takes values at the edges: 1439 is the last minute of a day and 0 the first, and both are valid.
// The unquoted comma that spoils a text is what makes customWords a list of two.
TEST_F(PrefsTest, StoredValuesInTheirRangesLoadAsStored) {
    writeFile("doneAlerts=false\nquietStart=1439\nquietEnd=0\ntextSize=1\nhotKeyCode=12\n"
              "customWords=alpha, beta\nonboardingDone=true\nntfyTopic=t\n");
    Prefs &prefs = load();
    EXPECT_FALSE(prefs.doneAlerts());
    EXPECT_EQ(prefs.quietStart(), 1439);
    EXPECT_EQ(prefs.quietEnd(), 0);
    EXPECT_EQ(prefs.textSize(), 1);
    EXPECT_EQ(prefs.hotKeyCode(), 12);
    EXPECT_EQ(prefs.customWords(), (QStringList{"alpha", "beta"}));
    EXPECT_TRUE(prefs.onboardingDone());
}

// A value written by hand: the usual spellings of a truth value read as meant, and a value that
// is not valid for its key reads as the key's default, with one log line naming the key, while
// the file keeps what the user wrote.
TEST_F(PrefsTest, HandWrittenValuesReadAsMeantOrFallBackWithOneLine) {
    // line goes into the file as it stands. key serves both as the name in the file and as the
    // Prefs property to read, so the two names must agree.
    struct Case {
        const char *line;
        const char *key;
        QVariant expected;
        bool logged; // the value is not valid for its key
    } cases[] = {
        // truth values: 1/0, true/false, yes/no, on/off, in any case
        {"playful=no", "playful", false, false},
        {"playful=off", "playful", false, false},
        {"playful=NO", "playful", false, false},
        {"playful=Off", "playful", false, false},
        {"playful=0", "playful", false, false},
        {"playful=FALSE", "playful", false, false},
        {"quietHoursEnabled=yes", "quietHoursEnabled", true, false},
        {"quietHoursEnabled=on", "quietHoursEnabled", true, false},
        {"quietHoursEnabled=ON", "quietHoursEnabled", true, false},
        {"quietHoursEnabled=True", "quietHoursEnabled", true, false},
        {"quietHoursEnabled=1", "quietHoursEnabled", true, false},
        {"quietHoursEnabled=maybe", "quietHoursEnabled", false, true},
        {"quietHoursEnabled=2", "quietHoursEnabled", false, true},
        {"playful=maybe", "playful", true, true},
        {"doneAlerts=a, b", "doneAlerts", true, true},
        // minutes of the day: 0..1439
        {"quietStart=0", "quietStart", qint64(0), false},
        {"quietEnd=1439", "quietEnd", qint64(1439), false},
        {"quietEnd=99999", "quietEnd", qint64(420), true},
        {"quietEnd=1440", "quietEnd", qint64(420), true},
        {"quietStart=-1", "quietStart", qint64(1320), true},
        {"quietStart=abc", "quietStart", qint64(1320), true},
        {"quietStart=1e30", "quietStart", qint64(1320), true},
        {"quietStart=nan", "quietStart", qint64(1320), true},
        // text size: 0 standard, 1 large, 2 extra large
        {"textSize=2", "textSize", qint64(2), false},
        {"textSize=3", "textSize", qint64(0), true},
        {"textSize=-1", "textSize", qint64(0), true},
        // the hot key's code and modifier mask: 0..4294967295
        {"hotKeyCode=12", "hotKeyCode", qint64(12), false},
        {"hotKeyCode=4294967296", "hotKeyCode", qint64(49), true},
        {"hotKeyModifiers=-1", "hotKeyModifiers", qint64(2560), true},
        // a shortcut the user stored before the default changed is kept
        {"hotKeyModifiers=2048", "hotKeyModifiers", qint64(2048), false},
        {"hotKeyModifiers=4294967295", "hotKeyModifiers", qint64(4294967295), false},
        // minutes away: below 2 reads as 1 (no fault), a number it cannot be is one
        {"awayMinutes=0", "awayMinutes", qint64(1), false},
        {"awayMinutes=abc", "awayMinutes", qint64(2), true},
        {"awayMinutes=9223372036854775807", "awayMinutes", qint64(2), true},
        // texts with a fixed set of values
        {"alertSound=none", "alertSound", QStringLiteral("none"), false},
        {"alertSound=loud", "alertSound", QStringLiteral("frog"), true},
        {"browserChoice=both", "browserChoice", QStringLiteral("both"), false},
        {"browserChoice=firefox", "browserChoice", QString(), true},
        {"phoneType=android", "phoneType", QStringLiteral("android"), false},
        {"phoneType=nokia", "phoneType", QString(), true},
    };
    QStringList lines;
    // The sink writes into a local list, so it has to be removed before the test returns. The loop
    // uses EXPECT and not ASSERT, which lets it reach that line after a failed case.
    Log::setSink([&](const QString &line) { lines << line; });
    for (const Case &c : cases) {
        // Each case starts from an empty home and an empty list, so a log line can only come from
        // its own value.
        TestEnv::resetHome();
        lines.clear();
        writeFile(QByteArray(c.line) + "\nntfyTopic=t\n");
        Prefs &prefs = load();
        const QString key = QString::fromLatin1(c.key);
        // The property is read by name through Qt's meta-object, which lets one loop cover
        // settings of different types. A name Prefs does not have would give an invalid variant
        // and fail.
        EXPECT_EQ(prefs.property(c.key), c.expected) << c.line;
        const QStringList expectedLines =
            c.logged ? QStringList{QStringLiteral("Quelp: setting %1 is not valid in the settings "
                                                  "file; using its default")
                                       .arg(key)}
                     : QStringList();
        EXPECT_EQ(lines, expectedLines) << c.line;
        // The text after the equals sign: for "quietEnd=1440" the key has 8 characters, so the
        // value starts at index 9 and is "1440".
        const QByteArray value = QByteArray(c.line).mid(key.size() + 1);
        // A value with a comma comes back as a list and others as a single text. Joining with a
        // comma and a space gives both the form they have in the table, so "a, b" compares equal
        // again.
        EXPECT_EQ(stored(key).toStringList().join(QStringLiteral(", ")), QString::fromLatin1(value))
            << c.line << ": the file keeps what the user wrote";
    }
    Log::setSink({});
}

TEST_F(PrefsTest, EachBadKeyIsNamedOnceAtStart) {
    QStringList lines;
    Log::setSink([&](const QString &line) { lines << line; });
    // Three of these values are not valid for their keys. playful=no is a proper spelling of false
    // and must not be logged.
    writeFile("quietStart=abc\nquietEnd=99999\nplayful=no\nlegacyNtfyPhoneAlerts=sure\n"
              "ntfyTopic=t\n");
    Prefs &prefs = load();
    EXPECT_FALSE(prefs.playful());
    EXPECT_FALSE(prefs.legacyNtfyPhoneAlerts()); // read at every read, named once
    EXPECT_FALSE(prefs.legacyNtfyPhoneAlerts());
    // The rules are built from the fallback values, not from the bad ones, and asking for them
    // must not log the keys again.
    const AlertRules rules = prefs.alertRules();
    EXPECT_EQ(rules.quietStart, 1320);
    EXPECT_EQ(rules.quietEnd, 420);
    Log::setSink({});
    // The whole list is compared, so a repeated line, an extra one or a different order would fail
    // as well.
    EXPECT_EQ(lines, (QStringList{
                         "Quelp: setting quietStart is not valid in the settings file; using its "
                         "default",
                         "Quelp: setting quietEnd is not valid in the settings file; using its "
                         "default",
                         "Quelp: setting legacyNtfyPhoneAlerts is not valid in the settings file; "
                         "using its default",
                     }));
}

// Changes the settings away from their defaults and reads them back from the bytes on disk. A
// value that was never written would show up as its default.
TEST_F(PrefsTest, EveryChangeSurvivesTheNextStart) {
    Prefs &prefs = load();
    prefs.setDoneAlerts(false);
    prefs.setNeedsYouAlerts(false);
    prefs.setPhoneAlerts(true);
    // The comma is the point: if it were written without quotes, the text would read back as a
    // list.
    prefs.setNtfyTopic(QStringLiteral("my, topic"));
    prefs.setQuietHoursEnabled(true);
    prefs.setQuietStart(60);
    prefs.setQuietEnd(90);
    prefs.setAwayOnly(false);
    prefs.setAwayMinutes(15);
    prefs.setSkipWhenLooking(true);
    prefs.setStartAtLoginChoice(false);
    // Zero is a key code like the others and must not be taken as unset, which would bring back
    // 49.
    prefs.setHotKeyCode(0);
    prefs.setHotKeyModifiers(4352);
    prefs.setPasteGuardEnabled(false);
    // The reverse of the topic case: a list with one entry that contains a comma must come back as
    // one entry, not as two.
    prefs.setCustomWords({QStringLiteral("only one, with a comma")});
    prefs.setOnboardingDone(true);
    prefs.setDesktopAlerts(false);
    prefs.setTextSize(2);
    prefs.setHighContrast(true);
    prefs.setPhoneType(QStringLiteral("android"));
    prefs.setBrowserChoice(QStringLiteral("both"));
    prefs.setPlayful(false);
    prefs.setAlertSound(QStringLiteral("none"));
    prefs.setShowUsageInMenuBar(false);

    // The values are collected before loadFromDisk(), which destroys the Prefs that prefs refers
    // to.
    QVariantMap set;
    // Walking the registered defaults brings a new setting into the comparison without a change
    // here. Each key must also be the name of a property.
    for (const QString &key : Prefs::registeredDefaults().keys())
        set.insert(key, prefs.property(key.toLatin1().constData()));
    EXPECT_NE(set, Prefs::registeredDefaults());

    Prefs &again = loadFromDisk();
    for (const QString &key : Prefs::registeredDefaults().keys())
        EXPECT_EQ(again.property(key.toLatin1().constData()), set.value(key)) << key.toStdString();

    // load() goes back to the real file, because the Prefs from loadFromDisk() would change only
    // its copy. The one-word list stored before has to be gone from the disk as well.
    load().setCustomWords({});
    EXPECT_TRUE(loadFromDisk().customWords().isEmpty());
}

TEST_F(PrefsTest, ChangesWriteAtOnceAndPublishTheirEffects) {
    Prefs &prefs = load();
    QSignalSpy broadcast(&prefs, &Prefs::pasteGuardConfigChanged);
    QSignalSpy hotKey(&prefs, &Prefs::hotKeyChanged);
    QSignalSpy changed(&prefs, &Prefs::pasteGuardEnabledChanged);

    prefs.setPasteGuardEnabled(true); // the value it already has: still written and broadcast
    EXPECT_EQ(broadcast.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    // The test asks for no sync, so the setter itself must have written before returning. On first
    // start the file held only the topic, so finding "true" here proves the write even though it
    // is also the default.
    EXPECT_EQ(stored(QStringLiteral("pasteGuardEnabled")).toString(), QStringLiteral("true"));
    // The word list is part of the same paste guard configuration, so it goes out through the same
    // signal as the switch.
    prefs.setCustomWords({QStringLiteral("acme")});
    EXPECT_EQ(broadcast.count(), 2);

    // Records what a listener would see at the moment of the signal, which shows that the new
    // value is in place before it is sent.
    QList<std::pair<qint64, qint64>> registered;
    QObject::connect(&prefs, &Prefs::hotKeyChanged, [&] {
        registered.append({prefs.hotKeyCode(), prefs.hotKeyModifiers()});
    });
    prefs.setHotKeyModifiers(256);
    prefs.setHotKeyCode(36);
    // Each setter sends its own signal, so a listener first sees the pair 49 and 256, with the old
    // key code, and then 36 and 256.
    ASSERT_EQ(registered.size(), 2);
    EXPECT_EQ(registered.last(), (std::pair<qint64, qint64>{36, 256}));
    EXPECT_EQ(hotKey.count(), 2);

    QStringList seenOnDisk;
    // The slot reads the file while the signal is being sent. The write therefore has to come
    // before the signal, and a listener may rely on the disk being current.
    QObject::connect(&prefs, &Prefs::usageDisplayChanged, [&] {
        seenOnDisk << stored(QStringLiteral("showUsageInMenuBar")).toString();
    });
    prefs.setShowUsageInMenuBar(false);
    prefs.setShowUsageInMenuBar(false);
    prefs.setShowUsageInMenuBar(true);
    // Three calls give three entries, the repeated false among them: a signal reports a call to
    // the setter, not a difference in value.
    EXPECT_EQ(seenOnDisk, (QStringList{"false", "false", "true"}));
    EXPECT_EQ(broadcast.count(), 2); // no other setting broadcasts
}

TEST_F(PrefsTest, TheValueAlreadyStoredIsNotWrittenAgainButStillPublished) {
    Prefs &prefs = load();
    // This first change differs from the default and puts the value into the file, which gives the
    // baseline for the comparisons below.
    prefs.setShowUsageInMenuBar(false);
    const QByteArray file = QFile::encodeName(path());
    // Gives 0 when the file cannot be examined, which is ruled out below so that two failures
    // cannot pass for the same file.
    const auto inode = [&file] {
        struct stat info {};
        return ::stat(file.constData(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t written = inode(); // every write puts a new file in its place
    ASSERT_NE(written, 0u);
    QSignalSpy display(&prefs, &Prefs::usageDisplayChanged);
    prefs.setShowUsageInMenuBar(false);
    EXPECT_EQ(display.count(), 1);
    // The same inode means that no new file was put in place, although the signal above was still
    // sent.
    EXPECT_EQ(inode(), written);
    prefs.setShowUsageInMenuBar(true);
    // A real change does replace the file, which also shows that the inode is a fit sign of a
    // write.
    EXPECT_NE(inode(), written);
    EXPECT_EQ(stored(QStringLiteral("showUsageInMenuBar")).toString(), QStringLiteral("true"));
}

// phoneTopic does not carry the topic itself. It is "ready" when alerts can reach a phone, by a
// paired one or by the legacy switch with a topic that is not blank, and otherwise empty.
TEST_F(PrefsTest, AlertRulesFollowTheCurrentSettingsAndPhoneReadiness) {
    writeFile("ntfyTopic=some-topic\n");
    Prefs &prefs = load();
    FixedPhones phones;
    prefs.setPairedPhones(&phones);
    EXPECT_EQ(prefs.alertRules().phoneTopic, QString()); // no phone, legacy switch absent

    // Set straight in the store, past Prefs. The next alertRules() must see it, so the switch is
    // read at each call and not kept from loading.
    store_->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), true);
    EXPECT_EQ(prefs.alertRules().phoneTopic, QStringLiteral("ready"));
    // The legacy switch is still on, but a topic of only a space and a line break is blank to the
    // rules, so nothing is ready.
    prefs.setNtfyTopic(QStringLiteral(" \n"));
    EXPECT_EQ(prefs.alertRules().phoneTopic, QString());

    phones.paired = true;
    // The topic is still blank here and the legacy switch is off, so "ready" rests on the paired
    // phone alone. A paired phone needs no topic.
    store_->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), false);
    EXPECT_EQ(prefs.alertRules().phoneTopic, QStringLiteral("ready"));

    prefs.setQuietHoursEnabled(true);
    prefs.setQuietStart(30);
    prefs.setAwayMinutes(0); // a setter stores what it is given; the rule applies when loading
    const AlertRules rules = prefs.alertRules();
    EXPECT_TRUE(rules.quietHoursEnabled);
    EXPECT_EQ(rules.quietStart, 30);
    // Not set in this test, so it is the default. Changing the start of the quiet hours leaves
    // their end alone.
    EXPECT_EQ(rules.quietEnd, 420);
    EXPECT_EQ(rules.awayMinutes, 0);
    // These switches were left alone too, so the rules must carry their defaults along with the
    // changed values.
    EXPECT_TRUE(rules.doneEnabled && rules.needsYouEnabled && rules.awayOnly);
    EXPECT_FALSE(rules.phoneEnabled || rules.skipWhenLooking);
}

} // namespace
