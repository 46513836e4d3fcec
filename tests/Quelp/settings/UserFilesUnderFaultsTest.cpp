// The user's files under faults: for each file Quelp keeps (the settings, the phone list, the
// instructions, the usage counts as they are read) and each fault (a full disk, a file an
// ordinary user cannot read, a folder in its place, a symbolic link, a truncated file, bytes
// that are not UTF-8), what is on disk afterwards and what Quelp said. Claude Code's settings
// have the same table in tests/WimbleCore/claude.
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SecretsFile.h"
#include "Quelp/settings/SettingsFile.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/usage/UsageStore.h"

#include "tests/support/FaultyDisk.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NoDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Table-driven tests pair each fault with the state expected on disk and a piece of the expected
// message. arrange lays known bytes under the fault, the store under test loads and saves in an
// inner scope, and expectOnDisk and expectSaid compare the outcome; the usage counts are only
// loaded, so that test checks its result in place. The log sink fills the shared lines, and disk
// holds the full disk's mount. Before each row the mount is released, the home reset and the lines
// cleared, so no row sees what the last one left.
enum class Fault { fullDisk, unreadable, folder, link, truncated, notUtf8 };

// The text goes into SCOPED_TRACE, so a failed check inside a loop tells which row it belongs to.
const char *nameOf(Fault fault) {
    switch (fault) {
    case Fault::fullDisk:
        return "full disk";
    case Fault::unreadable:
        return "mode 000 as an ordinary user";
    case Fault::folder:
        return "a folder in its place";
    case Fault::link:
        return "a symbolic link";
    case Fault::truncated:
        return "truncated";
    case Fault::notUtf8:
        return "not UTF-8";
    }
    return "";
}

// What a file is afterwards.
enum class OnDisk {
    unchanged,      // the same bytes (and mode, for the unreadable one)
    stillAFolder,   // the folder and what it holds
    throughTheLink, // the link stays; its target holds the change
    keptAside,      // the original bytes are kept under another name beside it
    rewritten,      // the file holds the change, made from what could be read
};

// stat follows a symbolic link, so this is the mode of the target. The mask drops the file type
// bits, which lets the result be compared directly with values such as 0600.
mode_t modeOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every file under `folder` (hidden ones too) whose bytes are `bytes`, but `except`.
QStringList filesHolding(const QString &folder, const QByteArray &bytes, const QString &except) {
    // Whole contents are compared, so a copy counts under any name. `except` is matched as text
    // against the iterator's paths, so it must be spelled as `folder` plus the rest of the path.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != except && readBytes(path) == bytes)
            found << path;
    }
    return found;
}

struct Row {
    Fault fault;
    OnDisk onDisk;
    QString said; // a piece of the log line or page text; empty: says nothing
};

// The case: a home of its own with one of the user's files under one fault.
class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later log line would otherwise write into a dead object.
        Log::setSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override {
        Log::setSink({});
        disk.reset();
    }

    // Puts `good` at `path` under the fault (the full disk is made by the caller's mount).
    void arrange(Fault fault, const QString &path, const QByteArray &good) {
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        switch (fault) {
        case Fault::fullDisk:
            // The order matters: the file must be written after the mount, so that it lies on the
            // small disk, and before fill, while there is still room for it. A failed ASSERT
            // leaves arrange only, not the test that called it.
            disk = std::make_unique<SmallDisk>(folder, 64);
            ASSERT_TRUE(disk->mounted()) << "a private tmpfs needs root";
            writeBytes(path, good);
            disk->fill();
            break;
        case Fault::unreadable:
            writeBytes(path, good);
            ::chmod(QFile::encodeName(path).constData(), 0);
            // Root can read a file of mode 000, so this fault bites only when the store runs as an
            // ordinary user. The home is handed to that user here, and the tests enter AsNobody
            // afterwards, since the mount and the change of owner need root.
            handToNobody(TestEnv::home());
            break;
        case Fault::folder:
            // The folder is not left empty: the note inside lets expectOnDisk see that its
            // contents survived, not just that some folder is still there.
            QDir().mkpath(path + "/inside");
            writeBytes(path + "/inside/note", good);
            break;
        case Fault::link:
            // The target lies in another folder than the link, so a save that swaps a new file in
            // at `path` shows up as a lost link and an untouched target.
            writeBytes(TestEnv::home() + "/dotfiles/" + QFileInfo(path).fileName(), good);
            QFile::link(TestEnv::home() + "/dotfiles/" + QFileInfo(path).fileName(), path);
            break;
        case Fault::truncated:
            writeBytes(path, good.left(good.size() / 2));
            break;
        case Fault::notUtf8:
            writeBytes(path, notUtf8(good));
            break;
        }
    }

    // The bytes the fault left at the path, to compare with afterwards.
    QByteArray arranged(Fault fault, const QByteArray &good) const {
        // This must mirror arrange. For the other faults the good bytes stay whole, though for a
        // link they are in the target and for a folder in the note.
        if (fault == Fault::truncated)
            return good.left(good.size() / 2);
        if (fault == Fault::notUtf8)
            return notUtf8(good);
        return good;
    }

    static QByteArray notUtf8(QByteArray good) {
        // The bytes ff and fe occur nowhere in valid UTF-8. In the settings, "my-private-topic"
        // becomes "my-pr", the two bytes, then "vate-topic", so the damage sits inside one value
        // and the other lines stay whole. Text without "private", such as the phone list with its
        // base64, gets the two bytes in the middle instead.
        const qsizetype at = good.indexOf("private");
        if (at < 0)
            return good.insert(good.size() / 2, "\xff\xfe");
        return good.replace(at, 7,
                            "pr\xff\xfe"
                            "vate");
    }

    // Checks the file after the run.
    void expectOnDisk(const Row &row, const QString &path, const QByteArray &good,
                      const QByteArray &changed) {
        // Callers close the AsNobody scope before this, so the file of mode 000 can be read here
        // for the comparison.
        const QByteArray before = arranged(row.fault, good);
        switch (row.onDisk) {
        case OnDisk::unchanged:
            EXPECT_EQ(readBytes(path), before);
            // Equal bytes are not enough for this fault: a store that wrote the same text into a
            // new file, or loosened the mode to get at it, would be caught by the mode.
            if (row.fault == Fault::unreadable) {
                EXPECT_EQ(modeOf(path), 0u);
            }
            break;
        case OnDisk::stillAFolder:
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_EQ(readBytes(path + "/inside/note"), good);
            break;
        case OnDisk::throughTheLink: {
            EXPECT_TRUE(QFileInfo(path).isSymLink());
            const QString target = QFileInfo(path).symLinkTarget();
            // Only a piece is looked for, because the store may order or add other keys as it
            // saves.
            EXPECT_TRUE(readBytes(target).contains(changed)) << readBytes(target).toStdString();
            break;
        }
        case OnDisk::keptAside:
            // The search is for the damaged bytes as the fault left them, not for `good`, and it
            // skips `path` itself, so an original that merely stayed in place does not count as
            // kept.
            EXPECT_FALSE(filesHolding(QFileInfo(path).absolutePath(), before, path).isEmpty())
                << QDir(QFileInfo(path).absolutePath())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(' ')
                       .toStdString()
                << " / " << before.toStdString();
            break;
        case OnDisk::rewritten:
            EXPECT_TRUE(readBytes(path).contains(changed)) << readBytes(path).toStdString();
            break;
        }
        // No temporary file is left beside it.
        const QStringList left =
            QDir(QFileInfo(path).absolutePath())
                .entryList({"." + QFileInfo(path).fileName() + ".*"}, QDir::Files | QDir::Hidden);
        // The pattern takes names such as ".Quelp.ini.x1". The ".filler" that fills the small disk
        // does not match, so it may stay.
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }

    void expectSaid(const Row &row, const QString &page) {
        // A message may reach the log, the page or both, so the two are searched as one text.
        const QString all = lines.join('\n') + '\n' + page;
        // A row without a text is not checked here; TheSettingsFile checks for itself that the
        // page stays empty for the link and the truncated file.
        if (row.said.isEmpty())
            return;
        EXPECT_TRUE(all.contains(row.said)) << all.toStdString();
        // Said once in the log, not at every attempt.
        int times = 0;
        for (const QString &line : std::as_const(lines))
            times += line.contains(row.said) ? 1 : 0;
        // At most one, not exactly one: a message that only the page shows counts zero in the log.
        EXPECT_LE(times, 1) << lines.join('\n').toStdString();
    }

    QStringList lines;
    // Set for the full disk only; for the other faults a reset does nothing.
    std::unique_ptr<SmallDisk> disk;
};

// doneAlerts is stored as false because its default is true, which shows whether the file was
// read. The text is 78 bytes long, so the truncated case keeps 39: the header, the whole
// doneAlerts line and "ntfyTopic=my". "private" marks where notUtf8 puts its bytes.
const QByteArray goodSettings = "[General]\ndoneAlerts=false\nntfyTopic=my-private-topic\n"
                                "customWords=alpha, beta\n";

TEST_F(UserFiles, TheSettingsFile) {
    // Half an ini file still parses line by line, so the truncated one is simply rewritten with
    // what survived. The phone list and the instructions expect a truncated file to be kept aside.
    const std::vector<Row> rows = {
        {Fault::fullDisk, OnDisk::unchanged,
         "Quelp couldn't save your settings: the disk is full."},
        {Fault::unreadable, OnDisk::unchanged,
         "Quelp can't read your settings file: permission was denied."},
        {Fault::folder, OnDisk::stillAFolder,
         "Quelp can't read your settings file: a folder is in its place."},
        {Fault::link, OnDisk::throughTheLink, {}},
        {Fault::truncated, OnDisk::rewritten, {}},
        {Fault::notUtf8, OnDisk::keptAside, "is damaged (not UTF-8)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(nameOf(row.fault));
        disk.reset(); // the last case's mount goes before its home
        TestEnv::resetHome();
        lines.clear();
        const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
        arrange(row.fault, path, goodSettings);
        QString page;
        bool doneAlerts = true;
        {
            // Declared before the store and Prefs, so it is destroyed after them: whatever they
            // still write on the way out is also done as the ordinary user.
            std::optional<AsNobody> nobody;
            if (row.fault == Fault::unreadable)
                nobody.emplace();
            auto store = SettingsFile::open(path);
            Prefs prefs(*store);
            doneAlerts = prefs.doneAlerts();
            prefs.setNeedsYouAlerts(false);
            prefs.setPlayful(false); // a second save: the log says it once
            page = prefs.fileProblem();
        }
        // What could be read is what Quelp works from; what could not is the defaults.
        const bool readable = row.fault != Fault::unreadable && row.fault != Fault::folder;
        // The stored value is false and the default true, so the two sides agree only if the file
        // was read exactly when it could be. A full disk counts as readable, since only saving
        // fails there.
        EXPECT_EQ(doneAlerts, !readable);
        expectOnDisk(row, path, goodSettings, "needsYouAlerts=false");
        expectSaid(row, page);
        if (row.fault == Fault::link || row.fault == Fault::truncated) {
            EXPECT_TRUE(page.isEmpty());
        }
    }
}

TEST_F(UserFiles, TheSettingsFileAndItsFolderAreTheUsersOnly) {
    const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
    writeBytes(path, goodSettings);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755);
    // Opening alone has to tighten both modes, which is why they are checked before any Prefs
    // exists. The file's mode is checked again after a save, because a save that replaces the file
    // could bring back a wider one.
    auto store = SettingsFile::open(path);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u);
    Prefs prefs(*store);
    prefs.setPlayful(false);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_TRUE(readBytes(path).contains("ntfyTopic=my-private-topic"));
}

TEST_F(UserFiles, AChangeMadeOnDiskMeanwhileIsKept) {
    const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
    writeBytes(path, goodSettings);
    auto store = SettingsFile::open(path);
    Prefs prefs(*store);
    // Written after Prefs has loaded, so the new line is unknown in memory. A save that wrote out
    // only the loaded values would drop it.
    writeBytes(path, goodSettings + "legacyNtfyPhoneAlerts=true\n");
    prefs.setPlayful(false);
    const QByteArray after = readBytes(path);
    EXPECT_TRUE(after.contains("legacyNtfyPhoneAlerts=true")) << after.toStdString();
    EXPECT_TRUE(after.contains("playful=false"));
}

TEST_F(UserFiles, TheSameValueSetAgainAfterAFailedSaveIsSaved) {
    const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
    arrange(Fault::fullDisk, path, goodSettings);
    auto store = SettingsFile::open(path);
    Prefs prefs(*store);
    prefs.setNeedsYouAlerts(false);
    EXPECT_FALSE(prefs.fileProblem().isEmpty());
    QFile::remove(QFileInfo(path).absolutePath() + "/.filler"); // the user makes room
    // The value equals the one already set, so a setter that returns early when nothing changed
    // would leave the file without it. The failed save has to be remembered for this call to
    // write.
    prefs.setNeedsYouAlerts(false);
    EXPECT_TRUE(prefs.fileProblem().isEmpty());
    EXPECT_TRUE(readBytes(path).contains("needsYouAlerts=false")) << readBytes(path).toStdString();
}

TEST_F(UserFiles, AnUnreadableSettingsFileIsUsedOnceItCanBeRead) {
    const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
    arrange(Fault::unreadable, path, goodSettings);
    // Stays in force to the end of the test, unlike in the tables. The later chmod works because
    // arrange handed the home to this user, and mode 0600 then lets the same user read the file.
    AsNobody nobody;
    auto store = SettingsFile::open(path);
    Prefs prefs(*store);
    prefs.setNeedsYouAlerts(false); // made while the file is unreadable: not written
    EXPECT_FALSE(prefs.fileProblem().isEmpty());
    ::chmod(QFile::encodeName(path).constData(), 0600); // the user mends it
    prefs.setPlayful(false);
    EXPECT_TRUE(prefs.fileProblem().isEmpty());
    // The file wins over what was filled in from the defaults meanwhile.
    const QByteArray after = readBytes(path);
    // Prefs fills a blank topic at once, so while the file was unreadable it held a made-up topic
    // and the default doneAlerts. Neither may replace the stored value when saving works again.
    EXPECT_TRUE(after.contains("ntfyTopic=my-private-topic")) << after.toStdString();
    EXPECT_TRUE(after.contains("doneAlerts=false"));
    EXPECT_TRUE(after.contains("playful=false"));
    EXPECT_TRUE(lines.join('\n').contains("can be read again"));
}

QByteArray goodPhones() {
    // Each secret is stored as base64 text under its name, so the phone's name is not readable in
    // the file and notUtf8 finds no "private" in it.
    return SecretsFile::decode("{}").has_value()
               ? QByteArray("{\"phones\":\"" +
                            QByteArray("[{\"name\":\"my private phone\"}]").toBase64() + "\"}")
               : QByteArray();
}

TEST_F(UserFiles, ThePhoneList) {
    const std::vector<Row> rows = {
        {Fault::fullDisk, OnDisk::unchanged, "couldn't save the secrets file"},
        {Fault::unreadable, OnDisk::unchanged, "can't read the secrets file"},
        {Fault::folder, OnDisk::stillAFolder, "can't read the secrets file"},
        {Fault::link, OnDisk::throughTheLink, {}},
        {Fault::truncated, OnDisk::keptAside, "the secrets file could not be read; kept it as"},
        {Fault::notUtf8, OnDisk::keptAside, {}},
    };
    const QByteArray good = goodPhones();
    for (const Row &row : rows) {
        SCOPED_TRACE(nameOf(row.fault));
        disk.reset(); // the last case's mount goes before its home
        TestEnv::resetHome();
        lines.clear();
        const QString path = AppPaths::support() + "/LocalSecrets.json";
        arrange(row.fault, path, good);
        QString page;
        {
            std::optional<AsNobody> nobody;
            if (row.fault == Fault::unreadable)
                nobody.emplace();
            const Keychain::Backend file{Keychain::Backend::Kind::localFile, path};
            // Set twice so that expectSaid can tell a message logged once from one logged at every
            // attempt.
            Keychain::setCodable(file, "extra", QJsonValue(QStringLiteral("added")));
            Keychain::setCodable(file, "extra", QJsonValue(QStringLiteral("added")));
            page = SecretsFile::problem(path);
        }
        expectOnDisk(row, path, good, QByteArray("\"extra\""));
        expectSaid(row, page);
        if (row.fault == Fault::link) {
            EXPECT_EQ(modeOf(QFileInfo(path).symLinkTarget()), 0600u);
        }
        // The page has its own wording for this, apart from the log line that the row looks for,
        // so it is checked separately.
        if (row.fault == Fault::unreadable) {
            EXPECT_TRUE(page.contains("can't read its list of paired phones"))
                << page.toStdString();
        }
    }
}

TEST_F(UserFiles, TheInstructions) {
    const std::vector<Row> rows = {
        {Fault::fullDisk, OnDisk::unchanged,
         "Quelp couldn't save your instructions: the disk is full."},
        {Fault::unreadable, OnDisk::unchanged,
         "Quelp can't read your instructions file: permission was denied."},
        {Fault::folder, OnDisk::stillAFolder,
         "Quelp can't read your instructions file: a folder is in its place."},
        {Fault::link, OnDisk::throughTheLink, {}},
        {Fault::truncated, OnDisk::keptAside, "kept the earlier instructions file"},
        {Fault::notUtf8, OnDisk::keptAside, "kept the earlier instructions file"},
    };
    // A list of the user's own, as the program wrote it.
    TestEnv::resetHome();
    // The store writes the sample itself, so the sample follows the file format when that changes.
    // The title contains "private", which puts the bad bytes inside the user's own words.
    QByteArray good;
    {
        InstructionStore store(std::make_shared<NoDialogs>());
        Instruction mine = store.items().first();
        mine.title = "my private words";
        store.upsert(mine);
        good = readBytes(InstructionStore::filePath());
    }
    ASSERT_TRUE(good.contains("my private words"));
    for (const Row &row : rows) {
        SCOPED_TRACE(nameOf(row.fault));
        disk.reset(); // the last case's mount goes before its home
        TestEnv::resetHome();
        lines.clear();
        const QString path = InstructionStore::filePath();
        arrange(row.fault, path, good);
        QString page;
        {
            std::optional<AsNobody> nobody;
            if (row.fault == Fault::unreadable)
                nobody.emplace();
            InstructionStore store(std::make_shared<NoDialogs>());
            // This needs at least one item in every row, so the store must offer a list even when
            // its file cannot be read.
            Instruction added = store.items().first();
            added.id = QUuid::createUuid();
            added.title = "added today";
            store.upsert(added);
            store.upsert(added);
            page = store.fileProblem();
        }
        expectOnDisk(row, path, good, "added today");
        expectSaid(row, page);
    }
}

TEST_F(UserFiles, TheUsageCountsAsTheyAreRead) {
    ServiceUsageRecord record;
    record.messages = {QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    const QByteArray good = UsageStore::encode({{UsageServiceID::claude, record}}, false);
    const std::vector<Row> rows = {
        {Fault::fullDisk, OnDisk::unchanged, {}},
        {Fault::unreadable, OnDisk::unchanged, "unreadable(\"permission was denied\")"},
        {Fault::folder, OnDisk::stillAFolder, "unreadable(\"a folder is in its place\")"},
        {Fault::link, OnDisk::unchanged, {}},
        {Fault::truncated, OnDisk::keptAside, "damaged"},
        {Fault::notUtf8, OnDisk::keptAside, "damaged"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(nameOf(row.fault));
        disk.reset(); // the last case's mount goes before its home
        TestEnv::resetHome();
        lines.clear();
        const QString path = AppPaths::support() + "/usage-counts.json";
        arrange(row.fault, path, good);
        UsageStore::Loaded loaded;
        {
            std::optional<AsNobody> nobody;
            if (row.fault == Fault::unreadable)
                nobody.emplace();
            // Nothing is saved here, so a full disk and a link make no difference and those rows
            // expect an unchanged file and no message.
            loaded = UsageStore(path).load();
        }
        const bool readable = row.fault == Fault::fullDisk || row.fault == Fault::link;
        // Checks both ways: the two readable rows must load as fine, and the other four must not.
        EXPECT_EQ(loaded.result.kind == UsageStore::LoadResult::Kind::fine, readable)
            << loaded.result.text().toStdString();
        if (row.onDisk == OnDisk::keptAside) {
            EXPECT_FALSE(
                filesHolding(AppPaths::support(), arranged(row.fault, good), path).isEmpty());
        } else if (row.onDisk == OnDisk::stillAFolder) {
            EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
        } else {
            // Covers the full disk, the unreadable file and the link; for the link the bytes are
            // read through it from the target.
            EXPECT_EQ(readBytes(path), arranged(row.fault, good));
        }
        if (!row.said.isEmpty()) {
            // The message is taken from the load result itself, not from the log or a page, so
            // expectSaid is not used.
            EXPECT_TRUE(loaded.result.text().contains(row.said))
                << loaded.result.text().toStdString();
        }
        // Nothing unreadable is taken for an empty file.
        EXPECT_FALSE(loaded.result.text().contains("empty"));
    }
}

} // namespace
