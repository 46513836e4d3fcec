// The keyring module is loaded where the program looks for it, and a missing one leaves a store
// that does not answer, with one line in the log that says why.
#include "Quelp/platform/secrets/LoadedSecrets.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(KeyringModule, TheProgramsModuleLoads) {
    LoadedSecrets secrets(LoadedSecrets::besideProgram(TestEnv::quelpBinary()));
    EXPECT_NE(secrets.store(), nullptr) << secrets.loadError().toStdString();
    EXPECT_TRUE(secrets.loadError().isEmpty());
}

TEST(KeyringModule, WithoutItTheStoreDoesNotAnswerAndTheLogSaysWhyOnce) {
    QStringList lines;
    Log::setSink([&](const QString &line) { lines << line; });
    QTemporaryDir empty;
    LoadedSecrets secrets(empty.filePath(QStringLiteral("quelp-secrets.so")));
    EXPECT_EQ(secrets.lookup(QStringLiteral("Quelp"), QStringLiteral("phones")).outcome,
              SecretLookup::Outcome::failed);
    EXPECT_FALSE(secrets.write(QStringLiteral("Quelp"), QStringLiteral("phones"), "x"));
    secrets.remove(QStringLiteral("Quelp"), QStringLiteral("phones"));
    EXPECT_EQ(secrets.store(), nullptr);
    EXPECT_TRUE(secrets.loadError().contains(QStringLiteral("quelp-secrets.so")));
    Log::setSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quelp: no keyring: ")));
}

} // namespace
