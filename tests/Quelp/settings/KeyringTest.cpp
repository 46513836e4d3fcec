// The Secret Service backend against the unlocked gnome-keyring of the test desktop.
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/platform/secrets/backend/KeyringSecrets.h"
#include "Quelp/settings/Keychain.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A service name of this run, so that nothing a run leaves behind is seen by the next.
QString freshService() {
    return QStringLiteral("quelp-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The steps build on one item and have to run in this order. read gives nothing both for a missing
// item and for a failed call, so lookup is asked as well where the difference counts.
TEST(Keyring, StoresReadsReplacesAndRemovesItems) {
    KeyringSecrets keyring(&Log::line);
    const QString service = freshService();
    EXPECT_EQ(keyring.read(service, QStringLiteral("phones")), std::nullopt);
    // "missing" means the service answered and has no such item; a service that gives no answer
    // would be "failed".
    EXPECT_EQ(keyring.lookup(service, QStringLiteral("phones")).outcome,
              SecretLookup::Outcome::missing);
    ASSERT_TRUE(keyring.write(service, QStringLiteral("phones"), "[1]"));
    EXPECT_EQ(keyring.lookup(service, QStringLiteral("phones")).outcome,
              SecretLookup::Outcome::found);
    EXPECT_EQ(keyring.read(service, QStringLiteral("phones")), QByteArray("[1]"));
    // A second write for the same service and account replaces the value, and the next read must
    // return the new bytes.
    ASSERT_TRUE(
        keyring.write(service, QStringLiteral("phones"), QByteArray("[2,\"\\u00e9\"]\0x", 12)));
    EXPECT_EQ(keyring.read(service, QStringLiteral("phones")),
              QByteArray("[2,\"\\u00e9\"]\0x", 12));
    // The account is part of the match: an item of the same service under another account is not
    // returned.
    EXPECT_EQ(keyring.read(service, QStringLiteral("other")), std::nullopt);
    keyring.remove(service, QStringLiteral("phones"));
    EXPECT_EQ(keyring.read(service, QStringLiteral("phones")), std::nullopt);
    keyring.remove(service, QStringLiteral("phones")); // a missing item is no error
}

TEST(Keyring, ATeamBuildMovesTheFileIntoTheKeyring) {
    TestEnv::resetHome();
    KeyringSecrets keyring(&Log::line);
    // The secret store the program registers on the desktop.
    Secrets::setPlatform(&keyring);
    // This test cannot use freshService(), because chooseBackend works with the fixed service
    // name. It therefore clears the item itself, before and after.
    const QString service = QString::fromLatin1(Keychain::service);
    // An item already in the keyring keeps its value during a move, so one left by an interrupted
    // run would win over the value written below.
    keyring.remove(service, QStringLiteral("phones"));
    const QJsonArray phones{QStringLiteral("a phone")};
    // Seeds the local file through the file backend, giving chooseBackend something to move.
    Keychain::setCodable({Keychain::Backend::Kind::localFile, Keychain::localFilePath()},
                         QStringLiteral("phones"), phones);
    ASSERT_TRUE(QFile::exists(Keychain::localFilePath()));

    const Keychain::Backend chosen = Keychain::chooseBackend(QStringLiteral("TEAM123"));
    EXPECT_EQ(chosen.kind, Keychain::Backend::Kind::keychain);
    EXPECT_FALSE(QFile::exists(Keychain::localFilePath()));
    EXPECT_EQ(Keychain::getCodable(chosen, QStringLiteral("phones")), QJsonValue(phones));

    // Seen from outside the program too.
    const TestEnv::ProcessResult lookup = TestEnv::run(
        QStringLiteral("secret-tool"), {"lookup", "server", service, "user", "phones"});
    // secret-tool finds the item by its "server" and "user" attributes, so those names are part of
    // what other programs can rely on. Its exit code is 0 only when an item matched.
    EXPECT_EQ(lookup.exitCode, 0) << lookup.err.toStdString();
    keyring.remove(service, QStringLiteral("phones"));
    // The keyring is a local object, so the process-wide pointer to it must be cleared before the
    // test returns.
    Secrets::setPlatform(nullptr);
}

} // namespace
