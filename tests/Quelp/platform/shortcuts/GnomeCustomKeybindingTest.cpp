// GNOME's custom shortcuts written through the real gsettings, into a settings file of the
// case's own (the keyfile backend under the temporary home), beside a shortcut of the user's.
#include "Quelp/platform/shortcuts/GnomeCustomKeybinding.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Writes shortcuts with the gsettings program and reads the stored values back through further
// gsettings processes. The fixture sets the backend and the configuration folder in this process's
// environment first, because every child process inherits them from here. The last case starts no
// process: it checks the text conversions that the list handling in the other case depends on.
const QString userPath =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

// Only standard output comes back, so a failed start or a reported error reads as an empty string.
// Trimming drops the final newline, which lets callers compare exactly.
QString gsettings(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class GnomeKeybinding : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", (TestEnv::home() + QStringLiteral("/.config")).toUtf8());
        // An unknown schema prints its error elsewhere and leaves standard output empty. A fatal
        // failure here keeps the test body from running, but TearDown still runs.
        ASSERT_FALSE(
            gsettings({QStringLiteral("list-keys"), GnomeCustomKeybinding::entrySchema}).isEmpty())
            << "gnome-settings-daemon-common's schemas are needed (scripts/setup)";
    }
    void TearDown() override {
        qunsetenv("GSETTINGS_BACKEND");
        qunsetenv("XDG_CONFIG_HOME");
    }
    // The schema has no fixed path, so gsettings needs "schema:path". The result is GVariant text:
    // a string keeps its quotes.
    static QString entry(const QString &path, const char *key) {
        return gsettings({QStringLiteral("get"),
                          GnomeCustomKeybinding::entrySchema + QLatin1Char(':') + path,
                          QString::fromLatin1(key)});
    }
};

TEST_F(GnomeKeybinding, AddsOursBesideTheUsersOwnAndChangesItLater) {
    // The user's own custom shortcut, there before.
    gsettings({QStringLiteral("set"), GnomeCustomKeybinding::listSchema,
               QStringLiteral("custom-keybindings"),
               QLatin1Char('[') + GnomeCustomKeybinding::quoted(userPath) + QLatin1Char(']')});
    gsettings({QStringLiteral("set"),
               GnomeCustomKeybinding::entrySchema + QLatin1Char(':') + userPath,
               QStringLiteral("binding"), QStringLiteral("'<Super>t'")});

    // The space in the program's path makes the quoting of the stored command matter.
    GnomeCustomKeybinding binding(QStringLiteral("/opt/my apps/quelp"));
    EXPECT_TRUE(binding.offered());
    EXPECT_FALSE(binding.bound());
    ASSERT_TRUE(binding.bind(QStringLiteral("<Shift><Alt>space")));
    EXPECT_EQ(binding.bound(), QStringLiteral("<Shift><Alt>space"));

    const QStringList paths = GnomeCustomKeybinding::parseList(
        gsettings({QStringLiteral("get"), GnomeCustomKeybinding::listSchema,
                   QStringLiteral("custom-keybindings")}));
    EXPECT_EQ(paths, (QStringList{userPath, GnomeCustomKeybinding::path}));
    // The inner single quotes keep the path one word when the command is split; GVariant prints a
    // string containing single quotes inside double ones.
    EXPECT_EQ(entry(GnomeCustomKeybinding::path, "command"),
              QStringLiteral("\"'/opt/my apps/quelp' --quick-paste\""));
    EXPECT_EQ(entry(GnomeCustomKeybinding::path, "name"),
              QStringLiteral("'Quelp: search and paste'"));
    EXPECT_EQ(entry(userPath, "binding"), QStringLiteral("'<Super>t'"));

    // Recording another shortcut changes ours only, and lists it once.
    ASSERT_TRUE(binding.bind(QStringLiteral("<Control><Alt>k")));
    // A fresh object with another program name finds the shortcut, so it is read from the
    // settings, not remembered by the first object.
    EXPECT_EQ(GnomeCustomKeybinding(QStringLiteral("quelp")).bound(),
              QStringLiteral("<Control><Alt>k"));
    // Appending the path again on the second bind would give 3.
    EXPECT_EQ(GnomeCustomKeybinding::parseList(
                  gsettings({QStringLiteral("get"), GnomeCustomKeybinding::listSchema,
                             QStringLiteral("custom-keybindings")}))
                  .size(),
              2);
}

TEST(GnomeKeybindingText, GVariantStringsAndListsReadBack) {
    // GVariant prints an empty string array with its type, as no element shows it.
    EXPECT_TRUE(GnomeCustomKeybinding::parseList(QStringLiteral("@as []")).isEmpty());
    EXPECT_EQ(GnomeCustomKeybinding::parseList(QStringLiteral("['/a/', '/b\\'c/']")),
              (QStringList{QStringLiteral("/a/"), QStringLiteral("/b'c/")}));
    EXPECT_EQ(GnomeCustomKeybinding::printList({QStringLiteral("/a/"), QStringLiteral("it's")}),
              QStringLiteral("['/a/', 'it\\'s']"));
    EXPECT_EQ(GnomeCustomKeybinding::unquoted(QStringLiteral("'<Alt>space'")),
              QStringLiteral("<Alt>space"));
    EXPECT_FALSE(GnomeCustomKeybinding::unquoted(QStringLiteral("@as []")));
}

} // namespace
