/*
 * Checks on a real file system that AtomicFile replaces a file completely or leaves it as it was.
 * The tests look at the bytes, the mode, the links and the folder listing after each call, since a
 * leftover temporary file shows only in the listing. Failures are provoked with real conditions: a
 * folder in the way, a full disk, or a user without the rights. Some tests need to start as root,
 * because they mount a small disk or switch to an unprivileged user partway through.
 */
#include "WimbleCore/base/AtomicFile.h"

#include "tests/support/FaultyDisk.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows links, so a link reports the mode of the file it leads to.
mode_t modeOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits, so the
    // result compares directly with a value such as 0600.
    return st.st_mode & 07777;
}

bool isLink(const QString &path) {
    return QFileInfo(path).isSymLink();
}

// The names in a folder, the hidden ones too: a temporary file left behind shows here.
QStringList entries(const QString &folder) {
    // Sorted by name, so two listings can be compared as lists whatever order the disk returns
    // them in.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Made anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.filePath(name); }
};

TEST_F(AtomicFileTest, WritesWithTheCallersModeWhateverTheUmask) {
    // With a umask of 0 nothing is masked off, so a file created without an explicit mode would
    // come out too open and fail the 0600 check. The old umask is put back before the first
    // ASSERT, because a failing ASSERT returns at once and would leave the whole process with 0.
    const mode_t old = ::umask(0);
    const auto result = AtomicFile::write(at("a.ini"), "one", {.mode = 0600});
    ::umask(old);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(readBytes(at("a.ini")), "one");
    EXPECT_EQ(modeOf(at("a.ini")), 0600u);
    EXPECT_EQ(entries(dir.path()), QStringList{"a.ini"});

    // Overwriting takes the mode asked for now, 0644, not the 0600 the existing file had.
    ASSERT_TRUE(AtomicFile::write(at("a.ini"), "two", {.mode = 0644}).ok);
    EXPECT_EQ(readBytes(at("a.ini")), "two");
    EXPECT_EQ(modeOf(at("a.ini")), 0644u);
}

TEST_F(AtomicFileTest, WritesThroughAChainOfLinksAndKeepsThem) {
    QDir().mkpath(at("real"));
    writeBytes(at("real/target.json"), "old");
    // A relative target is resolved from the folder that holds the link, so this leads to
    // real/target.json inside the test folder. The second link is absolute, which covers both
    // kinds in one chain.
    ASSERT_EQ(::symlink("real/target.json", QFile::encodeName(at("middle")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(at("middle")).constData(),
                        QFile::encodeName(at("link.json")).constData()),
              0);

    const auto result = AtomicFile::write(at("link.json"), "new");
    ASSERT_TRUE(result.ok);
    // The result names the file at the end of the chain, not the link that was passed in.
    EXPECT_EQ(result.written, at("real/target.json"));
    EXPECT_TRUE(isLink(at("link.json")));
    EXPECT_TRUE(isLink(at("middle")));
    EXPECT_EQ(readBytes(at("real/target.json")), "new");
    // A temporary file left beside the real target, rather than beside the link, would show up
    // here.
    EXPECT_EQ(entries(at("real")), QStringList{"target.json"});
}

// The link's target doesn't exist yet. The write has to create made.json and keep the link, not
// put a plain file in the link's place.
TEST_F(AtomicFileTest, ADanglingLinkGetsItsTargetMade) {
    ASSERT_EQ(::symlink("made.json", QFile::encodeName(at("link.json")).constData()), 0);
    ASSERT_TRUE(AtomicFile::write(at("link.json"), "x").ok);
    EXPECT_TRUE(isLink(at("link.json")));
    EXPECT_EQ(readBytes(at("made.json")), "x");
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char *name;
        std::function<void(const QString &path)> arrange;
        AtomicFile::WriteOptions options;
        int error;
    };
    // Each arrange step prepares the path so that the write must fail with one known errno. The
    // missing folder needs no preparation, as its path already points into a folder that was never
    // made.
    const std::vector<Case> cases = {
        {"a folder in its place",
         [](const QString &path) { QDir().mkpath(path + "/inside"); },
         {},
         EISDIR},
        {"an empty backup",
         [](const QString &path) { writeBytes(path, "old"); },
         {.mode = 0600, .refuseEmpty = true},
         ENODATA},
        {"its folder missing", [](const QString &) {}, {}, ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        // The case name also picks the path, so renaming "its folder missing" in the table means
        // changing it here too.
        const QString path = QString(c.name) == QStringLiteral("its folder missing")
                                 ? here.filePath("gone/file")
                                 : here.filePath("file");
        c.arrange(path);
        // Taken after arrange and before the write, so that any difference afterwards comes from
        // the write itself.
        const QStringList before = entries(here.path());
        const QByteArray bytesBefore = readBytes(path);
        // Every case writes empty content, but only the one with refuseEmpty is turned down for
        // it, with ENODATA. The other two fail because of the path.
        const auto result = AtomicFile::write(path, {}, c.options);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(entries(here.path()), before);
        EXPECT_EQ(readBytes(path), bytesBefore);
    }
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFile) {
    const QString folder = at("disk");
    SmallDisk disk(folder, 64);
    ASSERT_TRUE(disk.mounted()) << "a private tmpfs needs root";
    const QString path = folder + "/Quelp.ini";
    ASSERT_TRUE(AtomicFile::write(path, "[General]\nkept=true\n").ok);
    // Filled only after the first write succeeded, so there is an old file to lose. The 8192 bytes
    // that follow then have no room and the write ends in ENOSPC.
    disk.fill();

    const auto result = AtomicFile::write(path, QByteArray(8192, 'y'));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(AtomicFile::describeError(result.error), "the disk is full");
    EXPECT_EQ(readBytes(path), "[General]\nkept=true\n");
    // The .filler file is what took up the space; a partly written temporary file would be a third
    // name.
    EXPECT_EQ(entries(folder), (QStringList{".filler", "Quelp.ini"}));
}

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
    writeBytes(at("ok"), "bytes");
    writeBytes(at("locked"), "secret");
    ::chmod(QFile::encodeName(at("locked")).constData(), 0);
    QDir().mkpath(at("folder"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(at("dangling")).constData()), 0);
    ::chown(QFile::encodeName(dir.path()).constData(), AsNobody::kUid, AsNobody::kGid);

    struct Case {
        const char *name;
        AtomicFile::ReadStatus status;
        int error;
        QByteArray bytes;
    };
    // A dangling link counts as Missing, because opening it follows the link and finds nothing
    // there. A folder exists but has no bytes to read, so it is Unreadable with EISDIR.
    const std::vector<Case> cases = {
        {"ok", AtomicFile::ReadStatus::Ok, 0, "bytes"},
        {"missing", AtomicFile::ReadStatus::Missing, ENOENT, {}},
        {"dangling", AtomicFile::ReadStatus::Missing, ENOENT, {}},
        {"locked", AtomicFile::ReadStatus::Unreadable, EACCES, {}},
        {"folder", AtomicFile::ReadStatus::Unreadable, EISDIR, {}},
    };
    ::chmod(QFile::encodeName(at("ok")).constData(), 0644);
    // Comes after all the chmod and chown calls, which need root. Root would also read the locked
    // file despite its mode of 0, so EACCES appears only as an ordinary user. The folder was
    // handed to that user because a QTemporaryDir is open to its owner alone.
    AsNobody nobody;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = AtomicFile::read(at(c.name));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.bytes, c.bytes);
    }
}

TEST_F(AtomicFileTest, AFolderAnOrdinaryUserCannotWriteKeepsTheFile) {
    writeBytes(at("settings"), "old");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The folder is 0755 and still belongs to the user who started the test, so this one can enter
    // it and read the file but can't create or rename anything in it.
    AsNobody nobody;
    const auto result = AtomicFile::write(at("settings"), "new");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(readBytes(at("settings")), "old");
}

// A copy from an empty or missing source fails before the earlier backup is touched, so a damaged
// original can't wipe out the last good copy.
TEST_F(AtomicFileTest, CopyNeverMakesAnEmptyBackup) {
    writeBytes(at("empty"), "");
    writeBytes(at("full"), "data");
    writeBytes(at("backup"), "earlier");

    EXPECT_FALSE(AtomicFile::copy(at("empty"), at("backup")).ok);
    EXPECT_FALSE(AtomicFile::copy(at("missing"), at("backup")).ok);
    EXPECT_EQ(readBytes(at("backup")), "earlier");

    ASSERT_TRUE(AtomicFile::copy(at("full"), at("backup"), 0600).ok);
    EXPECT_EQ(readBytes(at("backup")), "data");
    EXPECT_EQ(modeOf(at("backup")), 0600u);
}

TEST_F(AtomicFileTest, TightenModeChangesOnlyWhatDiffers) {
    writeBytes(at("f"), "x");
    ::chmod(QFile::encodeName(at("f")).constData(), 0644);
    EXPECT_TRUE(AtomicFile::tightenMode(at("f"), 0600));
    EXPECT_EQ(modeOf(at("f")), 0600u);
    // A file that isn't there counts as success: there is no mode left to tighten.
    EXPECT_TRUE(AtomicFile::tightenMode(at("absent"), 0600));
}

} // namespace
