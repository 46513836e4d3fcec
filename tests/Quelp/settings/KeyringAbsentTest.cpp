// The Secret Service backend on a session bus without a secret service, and with one that never
// answers (as a locked keyring waiting on a prompt can): both count as unavailable.
#include "Quelp/platform/secrets/backend/KeyringSecrets.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace {

// Takes every call and never replies.
class SilentSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        ++calls;
        QDBusMessage held = message;
        held.setDelayedReply(true);
        return true;
    }
    int calls = 0;
};

TEST(KeyringAbsent, NoSecretServiceReadsAbsentAndRefusesWrites) {
    KeyringSecrets keyring(&Log::line);
    EXPECT_EQ(keyring.read(QStringLiteral("quelp-test"), QStringLiteral("phones")), std::nullopt);
    // No answer, which says nothing about the item.
    EXPECT_EQ(keyring.lookup(QStringLiteral("quelp-test"), QStringLiteral("phones")).outcome,
              SecretLookup::Outcome::failed);
    EXPECT_FALSE(keyring.write(QStringLiteral("quelp-test"), QStringLiteral("phones"), "[]"));
    keyring.remove(QStringLiteral("quelp-test"), QStringLiteral("phones"));
}

TEST(KeyringAbsent, ASecretServiceThatNeverAnswersCountsAsUnavailable) {
    QStringList logged;
    Log::setSink([&](const QString &line) { logged << line; });
    SilentSecretService silent;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silent,
                                          QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

    KeyringSecrets keyring(&Log::line, 300);
    EXPECT_EQ(keyring.lookup(QStringLiteral("quelp-test"), QStringLiteral("phones")).outcome,
              SecretLookup::Outcome::failed);
    EXPECT_FALSE(keyring.write(QStringLiteral("quelp-test"), QStringLiteral("phones"), "[]"));
    EXPECT_GT(silent.calls, 0);
    ASSERT_GE(logged.size(), 2);
    EXPECT_TRUE(
        logged.first().startsWith(QStringLiteral("Quelp: the secret service gave no answer")));
    Log::setSink({});
}

} // namespace
