// Start at login: the autostart entry in a temporary XDG_CONFIG_HOME, read back by the same
// rules a desktop session uses, and LoginItem's calls and failure line over it.
#include "Quelp/platform/autostart/XdgAutostart.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test starts with an emptied home and XDG_CONFIG_HOME pointing at a folder other than
// ~/.config, so code that ignored the variable would miss entry. The log sink gathers what
// LoginItem reports into lines.
class XdgAutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        config = TestEnv::home() + QStringLiteral("/elsewhere-config");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        entry = config + QStringLiteral("/autostart/quelp.desktop");
        Log::setSink([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override {
        // The sink holds this, and the fixture is destroyed after each test, so a line logged
        // later would reach a dead object.
        Log::setSink({});
        // The environment belongs to the whole process: without this, the next test could inherit
        // elsewhere-config or the relative value set below.
        qputenv("XDG_CONFIG_HOME", (TestEnv::home() + QStringLiteral("/.config")).toUtf8());
    }
    // A missing file and an empty one both give empty bytes, so a test that needs absence asks
    // QFile::exists instead.
    static QByteArray read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opening with WriteOnly truncates, so a second call replaces the old text entirely.
    // ASSERT_TRUE returns from this helper alone, which is why it must be void; the calling test
    // runs on.
    static void write(const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString config;
    QString entry;
    QStringList lines;
};

TEST_F(XdgAutostartTest, OnWritesTheEntryAndOffRemovesIt) {
    XdgAutostart autostart(QStringLiteral("/opt/quelp/bin/quelp"));
    EXPECT_EQ(XdgAutostart::entryPath(), entry);
    EXPECT_EQ(autostart.status(), LoginItemService::Status::notRegistered);

    LoginItem::set(true, autostart);
    const QByteArray text = read(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/quelp/bin/quelp\"\n"));
    EXPECT_EQ(autostart.status(), LoginItemService::Status::enabled);
    // Written in one go: no temporary file is left beside it.
    EXPECT_EQ(QDir(config + QStringLiteral("/autostart")).entryList(QDir::Files),
              QStringList{QStringLiteral("quelp.desktop")});

    LoginItem::set(false, autostart);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(autostart.status(), LoginItemService::Status::notRegistered);
    EXPECT_TRUE(QDir(config + QStringLiteral("/autostart")).isEmpty());
    // LoginItem reports a failed change through the log, so an empty filter result shows that both
    // switches went through.
    EXPECT_TRUE(lines.filter(QStringLiteral("couldn't change")).isEmpty());
}

TEST_F(XdgAutostartTest, WithoutAnAbsoluteConfigHomeTheEntryGoesUnderDotConfig) {
    for (const char *value : {"", "relative/config"}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(XdgAutostart::entryPath(),
                  QDir::homePath() + QStringLiteral("/.config/autostart/quelp.desktop"))
            << value;
    }
}

// One object serves all cases while the file changes beneath it, so status() must look at the file
// each time and not remember an answer. To be enabled, an entry needs the [Desktop Entry] group,
// Type=Application and a non-empty Exec, with neither switch-off key set. Exec need not equal the
// object's own path: plain quelp counts although the object holds /usr/bin/quelp.
TEST_F(XdgAutostartTest, TheStateIsReadBackFromTheFile) {
    XdgAutostart autostart(QStringLiteral("/usr/bin/quelp"));
    struct Case {
        const char *text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/quelp\n", true},
        {"# a comment\n[Desktop Entry]\nType = Application\nExec = quelp\n", true},
        {"[Desktop Entry]\nType=Application\nExec=quelp\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=quelp\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nType=Application\nExec=\n", false},
        {"[Desktop Entry]\nType=Link\nExec=quelp\n", false},
        {"[Other Group]\nType=Application\nExec=quelp\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        write(entry, c.text);
        EXPECT_EQ(autostart.status() == LoginItemService::Status::enabled, c.enabled) << c.text;
    }
    // An entry the session switched off counts as off, and switching on writes ours over it.
    write(entry, "[Desktop Entry]\nType=Application\nExec=quelp\nHidden=true\n");
    // Hidden=true reads as off, so the state differs from the one asked for and the write takes
    // place.
    LoginItem::set(true, autostart);
    EXPECT_EQ(autostart.status(), LoginItemService::Status::enabled);
    EXPECT_FALSE(read(entry).contains("Hidden"));
}

TEST_F(XdgAutostartTest, AnAwkwardPathIsQuotedSoItStaysOneArgument) {
    // Traced for one backslash: quoting makes it two, the key's escaping four, and the C++ literal
    // below spells those four as eight. A dollar sign becomes \$ and then \\$, while 100% becomes
    // 100%%.
    const QString path = QStringLiteral("/home/a b/$HOME/`x`/\"q\"/back\\slash/100%/quelp");
    const std::optional<QByteArray> text = XdgAutostart::entryText(path);
    ASSERT_TRUE(text);
    // Inside quotes " ` $ \ take a backslash, which the key's escaping doubles; % is doubled.
    EXPECT_TRUE(text->contains(
        "\nExec=\"/home/a b/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/back\\\\\\\\slash/100%%/quelp\"\n"))
        << text->toStdString();
    // A line break in the path would end the Exec line and begin a second key, so no text is
    // produced; an empty path gives none either.
    EXPECT_FALSE(XdgAutostart::entryText(QStringLiteral("/tmp/a\nExec=evil")));
    EXPECT_FALSE(XdgAutostart::entryText(QString()));
}

TEST_F(XdgAutostartTest, AFailedChangeIsLoggedAndNothingElseHappens) {
    // The entry's place is taken by a folder: it can be neither written nor removed.
    QDir().mkpath(entry + QStringLiteral("/inside"));
    XdgAutostart autostart(QStringLiteral("/usr/bin/quelp"));
    // A folder at the entry's path does not read as enabled, so the call is not skipped and the
    // write is tried. The count of one also shows that reading the state logs nothing.
    LoginItem::set(true, autostart);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quelp: couldn't change “start with the Mac” "
                                                   "(true): ")))
        << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), 50);

    FakeLoginItem item;
    // Starting enabled makes switching off a real change; from notRegistered the fake would not be
    // called and its failure text never logged.
    item.current = LoginItemService::Status::enabled;
    item.failure = QStringLiteral("The operation couldn't be completed.");
    LoginItem::set(false, item);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("Quelp: couldn't change “start with the Mac” (false): "
                                       "The operation couldn't be completed."));
    EXPECT_EQ(item.current, LoginItemService::Status::enabled);
}

TEST_F(XdgAutostartTest, NoCallWhenTheStateIsAlreadyTheOneAskedFor) {
    FakeLoginItem item;
    item.current = LoginItemService::Status::enabled;
    LoginItem::set(true, item);
    EXPECT_EQ(item.registers, 0);
    // Set by hand, so registers is still 0 and the single call counted below can come only from
    // the last set.
    item.current = LoginItemService::Status::notRegistered;
    LoginItem::set(false, item);
    EXPECT_EQ(item.unregisters, 0);
    LoginItem::set(true, item);
    EXPECT_EQ(item.registers, 1);
    EXPECT_TRUE(LoginItem::enabled(item));
    // Removing an entry that is already gone is no failure.
    XdgAutostart autostart(QStringLiteral("/usr/bin/quelp"));
    // Called directly because LoginItem::set would skip it for an entry that is already off. A
    // false result means no error came back.
    EXPECT_FALSE(autostart.unregisterApp());
}

} // namespace
