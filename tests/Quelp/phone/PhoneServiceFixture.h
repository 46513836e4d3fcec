#pragma once

#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/settings/Keychain.h"
#include "WimbleCore/base/AppPaths.h"
#include "tests/Quelp/phone/TestRelay.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <gtest/gtest.h>
#include <memory>

// A phone service over a test relay, a clock of the test and the real secret store (the secrets
// file in the temporary home).
class PhoneServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        // The secret store's backend is picked once per process, and picking it is what makes
        // the application-support folder (as the program does at start-up). Emptying the home
        // takes the folder away from every later case of this process, whose writes to the
        // secrets file would then fail: make it again, as each case's program would have it.
        AppPaths::support();
    }

    PhoneConnections::Environment environment() {
        PhoneConnections::Environment env;
        env.http = &testNetwork().http();
        env.store = PhoneConnections::secretStore();
        env.relayURL = [this] { return relayURL; };
        env.macName = [] { return QStringLiteral("Test Mac"); };
        env.playful = [this] { return playful; };
        env.switchPhoneAlertsOn = [this] { phoneAlertsOn = true; };
        env.now = [this] { return clock; };
        env.pollInterval = std::chrono::milliseconds(1);
        return env;
    }
    std::unique_ptr<PhoneConnections> service() {
        return std::make_unique<PhoneConnections>(environment());
    }

    // Pairs a phone through the whole flow: code, registration by the simulated phone, the
    // service's poll.
    SimulatedPhone pair(PhoneConnections &phones, const QString &name,
                        const std::optional<PhonePrefs> &prefs = {}) {
        phones.startPairing();
        EXPECT_TRUE(TestEnv::waitFor(
            [&] { return phones.pairing().state == PairingState::Case::showingCode; }));
        SimulatedPhone phone(*PairingLink::parse(phones.pairing().link.url()));
        // Preferences first: a poll between the two would otherwise find the phone without them
        // (the next refresh would bring them).
        if (prefs) {
            EXPECT_EQ(phone.uploadPrefs(*prefs), 200);
        }
        EXPECT_EQ(phone.registerAs(name), 200);
        EXPECT_TRUE(TestEnv::waitFor(
            [&] { return phones.pairing().state == PairingState::Case::connected; }));
        return phone;
    }

    // The list as the secret store holds it.
    std::optional<QList<PhoneRecord>> stored() const {
        const auto value = Keychain::getCodable(QStringLiteral("phones"));
        return value ? PhoneRecord::listFromJson(*value) : std::nullopt;
    }

    TestRelay relay;
    std::optional<QString> relayURL = relay.url();
    QDateTime clock = QDateTime::fromString(QStringLiteral("2026-03-02T12:00:00Z"), Qt::ISODate);
    bool playful = true;
    bool phoneAlertsOn = false;
};
