// The add-on folder copy against real folders in the temporary home.
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, so a test can name a deep path straight away, and truncates
// whatever file stood there. A failed ASSERT leaves only this helper, not the calling test, and
// needs the function to return void.
void write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that can't be opened reads as empty bytes, so a missing file and an empty one look alike;
// compare against non-empty content.
QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts with a copy that already equals the source, so the tests only have to disturb
// one side and call refresh again.
class AddonFolder : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        source = TestEnv::home() + QStringLiteral("/app/chrome-extension");
        copy = TestEnv::home() + QStringLiteral("/support/Chrome Add-on");
        write(source + QStringLiteral("/manifest.json"), R"({"name":"Quelp"})");
        // The length is given because the bytes hold a NUL: read as a plain C string they would
        // end after the first four, and the copy would not be tested on binary data.
        write(source + QStringLiteral("/icons/icon128.png"), QByteArray("\x89PNG\0\1", 6));
        // A hidden file in a hidden folder: a listing that skips dot names would lose it.
        write(source + QStringLiteral("/.hidden/keep"), "k");
        // A first copy is reported as replaced too; there is no separate outcome for a copy that
        // did not exist before.
        ASSERT_EQ(ChromeAddonFolder::refresh(source, copy), ChromeAddonFolder::Outcome::replaced);
    }
    QString source;
    QString copy;
};

} // namespace

TEST_F(AddonFolder, CopiesEveryFileAndLeavesAnEqualCopyAlone) {
    EXPECT_EQ(ChromeAddonFolder::snapshot(copy), ChromeAddonFolder::snapshot(source));
    // Keys are paths below the folder with a leading slash, and the lists are compared in order:
    // the dot sorts before i, and i before m. Checking them by name also rules out two snapshots
    // that are equal because both miss the hidden file.
    EXPECT_EQ(ChromeAddonFolder::snapshot(copy).keys(),
              (QStringList{QStringLiteral("/.hidden/keep"), QStringLiteral("/icons/icon128.png"),
                           QStringLiteral("/manifest.json")}));
    // An empty folder is no entry of a snapshot and would vanish on a replacement: it stays.
    const QString marker = copy + QStringLiteral("/left-alone");
    ASSERT_TRUE(QDir().mkpath(marker));
    EXPECT_EQ(ChromeAddonFolder::refresh(source, copy), ChromeAddonFolder::Outcome::unchanged);
    // The marker tells a copy that was left alone from one that was rewritten with the same files
    // and still reported as unchanged.
    EXPECT_TRUE(QFileInfo(marker).isDir());
}

TEST_F(AddonFolder, AnyDifferenceReplacesTheCopy) {
    const QString manifest = copy + QStringLiteral("/manifest.json");
    // The cases run in order on one copy, and each relies on the refresh before it having made the
    // copy equal again. The changed byte turns Quelp into Quelq, which keeps the file's length, so
    // comparing names and sizes would not notice it.
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"one byte changed", [&] { write(manifest, R"({"name":"Quelq"})"); }},
        {"a file missing", [&] { QFile::remove(copy + QStringLiteral("/icons/icon128.png")); }},
        {"an extra file", [&] { write(copy + QStringLiteral("/extra.js"), "x"); }},
        {"an extra hidden file", [&] { write(copy + QStringLiteral("/icons/.DS_Store"), ""); }},
        {"a hidden file missing", [&] { QFile::remove(copy + QStringLiteral("/.hidden/keep")); }},
    };
    for (const auto &c : cases) {
        c.change();
        EXPECT_EQ(ChromeAddonFolder::refresh(source, copy), ChromeAddonFolder::Outcome::replaced)
            << c.what;
        EXPECT_EQ(ChromeAddonFolder::snapshot(copy), ChromeAddonFolder::snapshot(source)) << c.what;
    }
}

TEST_F(AddonFolder, APlainFileOrALinkInTheWayIsReplacedWithoutTouchingWhatItPointsAt) {
    // The folder has to go first, since a plain file can't be opened for writing where a folder
    // stands.
    QDir(copy).removeRecursively();
    write(copy, "not a folder");
    EXPECT_EQ(ChromeAddonFolder::refresh(source, copy), ChromeAddonFolder::Outcome::replaced);
    EXPECT_TRUE(QFileInfo(copy).isDir());

    // A link to some other folder of the user: the link goes, the folder keeps its files.
    QDir(copy).removeRecursively();
    const QString elsewhere = TestEnv::home() + QStringLiteral("/Documents/work");
    write(elsewhere + QStringLiteral("/thesis.txt"), "years of work");
    ASSERT_TRUE(QFile::link(elsewhere, copy));
    EXPECT_EQ(ChromeAddonFolder::refresh(source, copy), ChromeAddonFolder::Outcome::replaced);
    // The link itself has to be asked about: isDir follows links and would be true even if the
    // link were still there.
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    // Clearing the old copy through the link, or writing through it, would reach this folder.
    EXPECT_EQ(read(elsewhere + QStringLiteral("/thesis.txt")), QByteArray("years of work"));
    EXPECT_EQ(ChromeAddonFolder::snapshot(copy), ChromeAddonFolder::snapshot(source));
}

TEST_F(AddonFolder, NoSourceCreatesNothing) {
    const QString other = TestEnv::home() + QStringLiteral("/support/Other");
    EXPECT_EQ(ChromeAddonFolder::refresh(TestEnv::home() + QStringLiteral("/nowhere"), other),
              ChromeAddonFolder::Outcome::noSource);
    // Not even an empty folder may be left where the copy would have gone.
    EXPECT_FALSE(QFileInfo::exists(other));
}

// Stands outside the fixture because it uses the real bundled source and the real destination, so
// it has to reset the home itself.
TEST(AddonFolderBundled, TheBundledFolderReachesTheSupportFolder) {
    TestEnv::resetHome();
    const auto bundled = ChromeAddonFolder::snapshot(ChromeAddonFolder::bundledSource());
    // Every file of the add-on, byte for byte: a file missing from chromeaddon.qrc shows here.
    const auto onDisk = ChromeAddonFolder::snapshot(TestEnv::sourceDir() +
                                                    QStringLiteral("/resources/chrome-extension"));
    // Without this, two empty snapshots would compare equal and the test would pass on nothing.
    ASSERT_TRUE(onDisk.contains(QStringLiteral("/manifest.json")));
    // The names are compared on their own first, so a missing file shows as a name and not only as
    // a difference in contents.
    EXPECT_EQ(bundled.keys(), onDisk.keys());
    EXPECT_EQ(bundled, onDisk);
    ChromeAddonFolder::installChromeAddonCopy();
    const QString copy = ChromeAddonFolder::copyPath();
    // The install takes no destination, so this confirms that it worked inside the temporary home.
    EXPECT_TRUE(copy.startsWith(TestEnv::home()));
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/Quelp/Chrome Add-on")));
    EXPECT_EQ(ChromeAddonFolder::snapshot(copy), bundled);
}
