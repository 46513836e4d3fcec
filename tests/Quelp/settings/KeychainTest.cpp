// The secret store: the local file (mode, atomic writes, damaged files) and moving entries from
// the file into the Secret Service, with the in-memory stand-in for the latter.
#include "Quelp/settings/Keychain.h"
#include "Quelp/platform/secrets/FakeSecrets.h"
#include "Quelp/settings/SecretsFile.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Keychain::Backend;

const QString service = QString::fromLatin1(Keychain::service);
// An array with one phone. Tests turn it into compact JSON to work out the exact bytes each
// backend should hold.
const QJsonValue phones = QJsonArray{QJsonObject{{"name", "Pixel"}, {"secret", "c2VjcmV0"}}};

// Gives only the nine permission bits, so a result compares directly with 0600. A file that cannot
// be examined gives -1, which equals no mode.
int modeOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// A missing file and an empty one both give empty bytes, so tests that care about the difference
// also ask QFile::exists.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts bytes in place without going through Keychain, so they may be malformed and the file gets
// an ordinary mode. A failed ASSERT here leaves only this helper: the calling test is marked as
// failed but runs on.
void writeRaw(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives bare file names, so a caller puts the support folder in front before opening one.
QStringList damagedCopies() {
    return QDir(AppPaths::support())
        .entryList({QStringLiteral("LocalSecrets.json.damaged-*")}, QDir::Files);
}

// Gives each test an empty home, an in-memory secret store and a record of the log lines. Tests
// choose between the two stores by passing fileBackend() or keyring() to the same Keychain
// functions.
class KeychainTest : public ::testing::Test {
protected:
    // The secret store and the log sink are set for the whole process, and both refer to this
    // fixture object.
    void SetUp() override {
        TestEnv::resetHome();
        Secrets::setPlatform(&secrets);
        Log::setSink([this](const QString &line) { logged << line; });
    }
    // Both registrations must be undone here, because gtest destroys the fixture after each test
    // and they would then point at a dead object.
    void TearDown() override {
        Secrets::setPlatform(nullptr);
        Log::setSink({});
    }
    QString path() const { return Keychain::localFilePath(); }
    Backend fileBackend() const { return {Backend::Kind::localFile, path()}; }
    Backend keyring() const { return {Backend::Kind::keychain, service}; }

    FakeSecrets secrets;
    QStringList logged;
};

TEST_F(KeychainTest, WithoutATeamSecretsLiveInAPrivateFile) {
    const Backend chosen = Keychain::chooseBackend(std::nullopt);
    EXPECT_EQ(chosen, fileBackend());
    EXPECT_EQ(Keychain::teamID(), std::nullopt); // this build has no signing team

    Keychain::setCodable(chosen, QStringLiteral("phones"), phones);
    Keychain::setCodable(chosen, QStringLiteral("other"), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(modeOf(path()), 0600);
    const QJsonObject onDisk = QJsonDocument::fromJson(contents(path())).object();
    // QJsonObject lists its keys in sorted order, so "other" comes first although "phones" was
    // stored first. Both being there shows that the second write kept the first entry.
    EXPECT_EQ(onDisk.keys(), (QStringList{"other", "phones"}));
    // In the file, a value is the base64 text of its compact JSON, so the expected bytes are
    // compared after decoding.
    EXPECT_EQ(QByteArray::fromBase64(onDisk.value("phones").toString().toLatin1()),
              QJsonDocument(phones.toArray()).toJson(QJsonDocument::Compact));
    EXPECT_EQ(Keychain::getCodable(chosen, QStringLiteral("phones")), phones);
    EXPECT_EQ(Keychain::getCodable(chosen, QStringLiteral("missing")), std::nullopt);
    EXPECT_TRUE(secrets.items.isEmpty());
    // After two writes the folder holds the secrets file alone, so an atomic write must not leave
    // its temporary file behind.
    EXPECT_EQ(QDir(AppPaths::support()).entryList(QDir::Files), QStringList{"LocalSecrets.json"});
}

TEST_F(KeychainTest, FileIsPrivateFromItsFirstByteWhateverTheUmaskAndEarlierMode) {
    // An existing file with mode 0644 shows whether a write would keep the earlier, wider mode.
    writeRaw(path(), "{}");
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    // With a mask of 0 nothing is taken away from the mode a file is created with, so the 0600
    // below has to come from Keychain itself.
    const mode_t earlier = ::umask(0);
    const bool written = Keychain::fileWrite(path(), {{QStringLiteral("phones"), "[]"}});
    ::umask(earlier);
    // Checked only after the mask is back: the mask belongs to the process, and a failing ASSERT
    // returns at once, which would leave it at 0 for later tests.
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(Keychain::fileRead(path()).value(QStringLiteral("phones")), QByteArray("[]"));
    // A missing folder makes the write report false; it is not created on the way.
    EXPECT_FALSE(
        Keychain::fileWrite(AppPaths::support() + QStringLiteral("/no/such/folder/x.json"), {}));
}

TEST_F(KeychainTest, ADamagedFileIsSetAsideNotOverwritten) {
    // Four ways to be damaged: a value that is not base64, text that is not JSON, JSON whose root
    // is not an object, and an empty file. An empty file is not taken as an empty store.
    const QByteArray damaged[] = {"{\"phones\": \"not base64!\"}", "not json", "[1,2]", ""};
    for (const QByteArray &bytes : damaged) {
        // A fresh home for each case keeps the count of copies at one; without it they would add
        // up from round to round.
        TestEnv::resetHome();
        writeRaw(path(), bytes);
        // The read itself sets the file aside. It returns no entries and moves the bytes unchanged
        // to a new name, so the original path is free afterwards.
        EXPECT_TRUE(Keychain::fileRead(path()).isEmpty());
        const QStringList aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1) << bytes.constData();
        EXPECT_EQ(contents(AppPaths::support() + QLatin1Char('/') + aside.first()), bytes);
        EXPECT_FALSE(QFile::exists(path()));
    }
    EXPECT_TRUE(logged.last().startsWith(
        QStringLiteral("Quelp: the secrets file could not be read; kept it as ")));

    // The same holds when the first access is a write: storing one account must keep the
    // unreadable bytes under another name before a new file takes the path.
    TestEnv::resetHome();
    writeRaw(path(), "garbage");
    Keychain::setCodable(fileBackend(), QStringLiteral("phones"), phones);
    EXPECT_EQ(Keychain::getCodable(fileBackend(), QStringLiteral("phones")), phones);
    ASSERT_EQ(damagedCopies().size(), 1);
    EXPECT_EQ(contents(AppPaths::support() + QLatin1Char('/') + damagedCopies().first()),
              QByteArray("garbage"));
}

// Here the file is sound and only one account's value is not JSON. That makes this account read as
// absent, but neither the value nor the file is touched, so the raw bytes can still be read with
// fileRead.
TEST_F(KeychainTest, AStoredValueThatDoesNotParseReadsAsAbsentAndStays) {
    Keychain::fileWrite(path(), {{QStringLiteral("phones"), "{not json"}});
    EXPECT_EQ(Keychain::getCodable(fileBackend(), QStringLiteral("phones")), std::nullopt);
    EXPECT_EQ(Keychain::fileRead(path()).value(QStringLiteral("phones")), QByteArray("{not json"));
}

TEST_F(KeychainTest, KeychainBackendStoresInTheSecretService) {
    Keychain::setCodable(keyring(), QStringLiteral("phones"), phones);
    // The Secret Service holds the compact JSON as it is, without the base64 step of the file.
    // Items are found by the pair of service and account.
    EXPECT_EQ(secrets.items.value({service, QStringLiteral("phones")}),
              QJsonDocument(phones.toArray()).toJson(QJsonDocument::Compact));
    EXPECT_EQ(Keychain::getCodable(keyring(), QStringLiteral("phones")), phones);
    Keychain::keychainDelete(service, QStringLiteral("phones"));
    EXPECT_EQ(Keychain::getCodable(keyring(), QStringLiteral("phones")), std::nullopt);
    EXPECT_FALSE(QFile::exists(path()));
}

// chooseBackend does more than choose: with a team ID it also moves the entries of the local file
// before it returns. When the last entry has moved, the file is removed.
TEST_F(KeychainTest, ATeamBuildMovesFileEntriesIntoTheSecretService) {
    Keychain::fileWrite(path(), {{QStringLiteral("phones"), "[1]"}});
    EXPECT_EQ(Keychain::chooseBackend(QStringLiteral("TEAM123")), keyring());
    EXPECT_EQ(secrets.items.value({service, QStringLiteral("phones")}), QByteArray("[1]"));
    EXPECT_FALSE(QFile::exists(path()));
}

// When both stores know an account, the one in the Secret Service wins: "keyring" stays, "file" is
// discarded. The entry still leaves the file, so the next start finds nothing to move.
TEST_F(KeychainTest, AnExistingItemKeepsItsValueAndTheFileEntryIsDropped) {
    secrets.items.insert({service, QStringLiteral("phones")}, "[\"keyring\"]");
    Keychain::fileWrite(path(), {{QStringLiteral("phones"), "[\"file\"]"}});
    Keychain::moveFromLocalFileIfNeeded(keyring(), path());
    EXPECT_EQ(secrets.items.value({service, QStringLiteral("phones")}),
              QByteArray("[\"keyring\"]"));
    EXPECT_FALSE(QFile::exists(path()));
}

// Only some accounts move. "phones" leaves the file while "signin.claude" stays, so the file is
// written again with the rest rather than deleted.
TEST_F(KeychainTest, AccountsThatDoNotMoveStayInTheFile) {
    Keychain::fileWrite(
        path(), {{QStringLiteral("phones"), "[]"}, {QStringLiteral("signin.claude"), "{}"}});
    Keychain::moveFromLocalFileIfNeeded(keyring(), path());
    EXPECT_EQ(Keychain::fileRead(path()).keys(), QStringList{"signin.claude"});
    // The rewritten file must be as private as the first one, since it still holds a secret.
    EXPECT_EQ(modeOf(path()), 0600);
}

// An entry may leave the file only after the Secret Service has accepted it. If the order were
// reversed, a refused write would lose the only copy.
TEST_F(KeychainTest, AFailedMoveKeepsTheEntryForTheNextStart) {
    secrets.refuseWrites = true;
    Keychain::fileWrite(path(), {{QStringLiteral("phones"), "[1]"}});
    Keychain::moveFromLocalFileIfNeeded(keyring(), path());
    EXPECT_EQ(Keychain::fileRead(path()).value(QStringLiteral("phones")), QByteArray("[1]"));
    EXPECT_TRUE(secrets.items.isEmpty());
}

// A damaged file reads as having no entries, which looks like a file whose entries have all moved.
// The move must not delete it on that ground, as the copy set aside is all that is left of the
// data.
TEST_F(KeychainTest, ADamagedFileIsNotRemovedByTheMove) {
    writeRaw(path(), "damaged");
    Keychain::moveFromLocalFileIfNeeded(keyring(), path());
    ASSERT_EQ(damagedCopies().size(), 1);
    EXPECT_TRUE(secrets.items.isEmpty());
    Keychain::moveFromLocalFileIfNeeded(fileBackend(), path()); // the file backend moves nothing
    EXPECT_EQ(damagedCopies().size(), 1);
}

TEST_F(KeychainTest, DatesKeepWholeSecondsInUtc) {
    // The time ends in 789 milliseconds. dateText cuts them off instead of rounding, so
    // 17:04:09.789 becomes 17:04:09 and not 17:04:10.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1738343049789, QTimeZone::utc());
    const QString text = Keychain::dateText(date);
    EXPECT_EQ(text, QStringLiteral("2025-01-31T17:04:09Z"));
    Keychain::setCodable(fileBackend(), QStringLiteral("when"), QJsonObject{{"at", text}});
    const auto back = Keychain::getCodable(fileBackend(), QStringLiteral("when"));
    ASSERT_TRUE(back);
    // The date that comes back is the one ending in 049000, so a stored date does not equal its
    // source unless that was a whole second.
    EXPECT_EQ(Keychain::dateFrom(back->toObject().value("at").toString()),
              QDateTime::fromMSecsSinceEpoch(1738343049000, QTimeZone::utc()));
    // dateFrom takes exactly the form dateText writes. Turned down are a fraction, an offset other
    // than Z, a space for the T, and month 13.
    for (const char *other : {"2025-01-31T17:04:09.789Z", "2025-01-31T17:04:09+01:00",
                              "2025-01-31 17:04:09Z", "2025-13-31T17:04:09Z"})
        EXPECT_EQ(Keychain::dateFrom(QString::fromLatin1(other)), std::nullopt) << other;
}

} // namespace
