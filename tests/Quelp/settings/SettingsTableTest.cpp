// The table of settings keys: every key's default, how stored values load (also values of the
// wrong type), and the one change signal with its key, through Prefs over a real settings file.
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A key's value through the generic getter, looked up by name (null when no key has the name).
QVariant getByName(const Prefs &prefs, const QString &name) {
    QVariant value;
    Settings::forEachKey([&](const auto &key) {
        if (name == key.name)
            value = QVariant::fromValue(prefs.get(key));
    });
    return value;
}

class SettingsTable : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }

    // A settings file of its own per use, so that no cached copy of an earlier one answers.
    QSettings &freshFile() {
        static int files = 0;
        prefs_.reset();
        file_ = std::make_unique<QSettings>(
            TestEnv::home() + QStringLiteral("/s-%1.ini").arg(++files), QSettings::IniFormat);
        return *file_;
    }
    // Writes the lines into a new file as another run left them, then loads Prefs over it.
    Prefs &loadText(const QByteArray &lines) {
        const QString path = freshFile().fileName();
        file_.reset();
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[General]\n" + lines + "\n");
        out.close();
        file_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
        prefs_ = std::make_unique<Prefs>(*file_);
        return *prefs_;
    }
    Prefs &loadOver(QSettings &file) {
        prefs_ = std::make_unique<Prefs>(file);
        return *prefs_;
    }

    std::unique_ptr<QSettings> file_;
    std::unique_ptr<Prefs> prefs_;
};

TEST_F(SettingsTable, EveryKeyHasOneDefinitionAndTheUserSettingsAreThePrefsProperties) {
    QSet<QString> names;
    QSet<QString> loaded;
    int keys = 0;
    Settings::forEachKey([&](const auto &key) {
        ++keys;
        names.insert(QString(key.name));
        if (key.kept == Settings::Kept::loadedAtStart)
            loaded.insert(QString(key.name));
    });
    EXPECT_EQ(names.size(), keys); // no name twice

    QSet<QString> properties;
    const QMetaObject &meta = Prefs::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties.insert(QString::fromLatin1(meta.property(i).name()));
    EXPECT_EQ(loaded, properties);
    EXPECT_EQ(loaded.size(), 24);
}

TEST_F(SettingsTable, AnEmptyFileGivesEveryDefault) {
    QSettings &file = freshFile();
    Prefs &prefs = loadOver(file);
    Settings::forEachKey([&](const auto &key) {
        const QString name(key.name);
        EXPECT_EQ(Settings::read(QSettings(file.fileName() + ".none", QSettings::IniFormat), key),
                  key.fallback)
            << name.toStdString();
        if (name != QLatin1String("ntfyTopic")) { // a blank topic is filled at once
            EXPECT_EQ(prefs.get(key), key.fallback) << name.toStdString();
        }
    });
    EXPECT_EQ(file.allKeys(), QStringList{QStringLiteral("ntfyTopic")});
}

TEST_F(SettingsTable, StoredValuesLoadByTheirKeysRule) {
    struct Case {
        const char *key;
        QVariant stored;  // a typed value set in this process, or
        const char *text; // the value as the file spells it
        QVariant expected;
    } cases[] = {
        // truth values: the usual spellings; anything else, a list too, gives the default
        {"playful", {}, "false", false},
        {"playful", {}, "0", false},
        {"playful", {}, "no", false},
        {"phoneAlerts", {}, "yes", true},
        {"doneAlerts", {}, "a, b", true},
        {"phoneAlerts", QVariant(true), nullptr, true},
        {"legacyNtfyPhoneAlerts", {}, "true", true},
        {"legacyNtfyPhoneAlerts", QStringList{"true", "x"}, nullptr, false},
        {"migratedFromAIWimble", {}, "1", true},
        // whole numbers in the key's range: a real number's integer part; anything else, or a
        // number out of range, gives the default
        {"quietStart", {}, "12.7", qint64(12)},
        {"quietStart", {}, "abc", qint64(1320)},
        {"hotKeyCode", {}, "a, b", qint64(49)},
        {"hotKeyCode", QVariant(qint64(36)), nullptr, qint64(36)},
        {"textSize", {}, "-4", qint64(0)},
        {"awayMinutes", {}, "0", qint64(1)},
        {"awayMinutes", {}, "abc", qint64(2)},
        {"awayMinutes", {}, "3", qint64(3)},
        {"awayMinutes", {}, "10080", qint64(10080)},
        {"awayMinutes", {}, "10081", qint64(2)},
        // texts: any text, number or truth value as text where any text will do; one of its
        // values where the key has a few; a list gives the default
        {"ntfyTopic", QVariant(true), nullptr, QStringLiteral("true")},
        {"alertSound", {}, "a, b", QStringLiteral("frog")},
        {"alertSound", QVariant(true), nullptr, QStringLiteral("frog")},
        {"phoneType", QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))), nullptr, QString()},
        {"browserChoice", QVariant(7), nullptr, QString()},
        {"browserChoice", {}, "none", QStringLiteral("none")},
        // word lists: the file keeps a list of one as one word
        {"customWords", {}, "alpha", QStringList{"alpha"}},
        {"customWords", {}, "\"\"", QStringList()},
        {"customWords", {}, "alpha, beta", QStringList{"alpha", "beta"}},
        {"customWords", QVariant(7), nullptr, QStringList()},
        {"customWords", QVariantList{"a", 1}, nullptr, QStringList()},
        {"migratedFromAIWimbleItems", {}, "1 settings", QStringList{"1 settings"}},
        // a date only when a date was stored
        {"lastRunningAt", {}, "yesterday", QDateTime()},
        {"lastRunningAt", QVariant(QDateTime(QDate(2025, 3, 1), QTime(9, 41), Qt::UTC)), nullptr,
         QDateTime(QDate(2025, 3, 1), QTime(9, 41), Qt::UTC)},
        // data as stored
        {"usageWarnings", QVariant(QByteArray("{\"a\":1}")), nullptr, QByteArray("{\"a\":1}")},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        Prefs *prefs = nullptr;
        if (c.text) {
            prefs = &loadText(QByteArray(c.key) + '=' + c.text + "\nntfyTopic=t");
        } else {
            QSettings &file = freshFile();
            file.setValue(key, c.stored);
            prefs = &loadOver(file);
        }
        EXPECT_EQ(getByName(*prefs, key), c.expected)
            << c.key << " = " << (c.text ? c.text : c.stored.toString().toStdString());
    }
}

TEST_F(SettingsTable, EveryChangeIsWrittenThenSignalledWithItsKey) {
    Prefs &prefs = loadOver(freshFile());
    QStringList seen;
    QObject::connect(&prefs, &Prefs::changed, [&](const QString &key) {
        // The value is in the file by the time the signal names its key.
        seen << key + (file_->contains(key) ? "" : " (not written)");
    });
    QSignalSpy hotKey(&prefs, &Prefs::hotKeyChanged);
    QSignalSpy config(&prefs, &Prefs::pasteGuardConfigChanged);
    QSignalSpy display(&prefs, &Prefs::usageDisplayChanged);
    QSignalSpy quietStart(&prefs, &Prefs::quietStartChanged);

    QStringList all;
    Settings::forEachKey([&](const auto &key) {
        all << QString(key.name);
        prefs.set(key, key.fallback);
    });
    EXPECT_EQ(seen, all);
    EXPECT_EQ(hotKey.count(), 2);
    EXPECT_EQ(config.count(), 2);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(quietStart.count(), 1); // the property's own signal still comes

    // Keys read from the file at every read give back what was set, also from a new reader.
    const QDateTime at(QDate(2025, 3, 1), QTime(9, 41), Qt::UTC);
    prefs.set(Settings::lastRunningAt, at);
    EXPECT_EQ(prefs.get(Settings::lastRunningAt), at);
    EXPECT_EQ(
        Settings::read(QSettings(file_->fileName(), QSettings::IniFormat), Settings::lastRunningAt),
        at);
    // Another writer of the file is seen at once for those keys, at the next start for the rest.
    file_->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), true);
    file_->setValue(QStringLiteral("playful"), false);
    EXPECT_TRUE(prefs.legacyNtfyPhoneAlerts());
    EXPECT_TRUE(prefs.playful());
}

} // namespace
