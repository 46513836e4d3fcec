// Pairing against the test relay: the code's life, the poll, cancel, replace and remove.
#include "tests/Quelp/phone/PhoneServiceFixture.h"

namespace {

using Case = PairingState::Case;

TEST_F(PhoneServiceTest, PairingAPhoneThroughTheRelay) {
    auto phones = service();
    PhonePrefs prefs;
    prefs.playful = false;
    prefs.timeZone = "Asia/Tokyo";
    const SimulatedPhone phone = pair(*phones, "Ana’s Pixel", prefs);

    // The code went to the relay with the link's own id and signing key, and nothing else.
    ASSERT_EQ(relay.callsTo("pairings").size(), 1);
    EXPECT_EQ(
        relay.callsTo("pairings")[0].body,
        RelayRequest::createPairing(phone.link)); // the same id and signing key the phone derives
    EXPECT_EQ(phone.link.macName, "Test Mac");
    EXPECT_EQ(phone.link.relay, QUrl(relay.url()));

    EXPECT_EQ(phones->pairing(), PairingState::connected("Ana’s Pixel"));
    ASSERT_EQ(phones->phones().size(), 1);
    const PhoneRecord &record = phones->phones()[0];
    EXPECT_EQ(record.pairingID, phone.link.pairingID);
    EXPECT_EQ(record.secret, phone.link.secret);
    EXPECT_EQ(record.name, "Ana’s Pixel");
    EXPECT_EQ(record.prefs, prefs);
    EXPECT_EQ(record.createdAt, clock);
    EXPECT_TRUE(phoneAlertsOn);
    EXPECT_EQ(stored(), phones->phones());
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();

    // A new service reads the same phone back from the secret store.
    EXPECT_EQ(service()->phones(), phones->phones());
}

TEST_F(PhoneServiceTest, PhoneRegistersOnTheThirdPoll) {
    auto phones = service();
    int polls = 0;
    relay.onRequest = [&](const TestRelay::Call &call) {
        // The count goes up only for status calls, as && stops at a different route. The hook runs
        // before the relay answers, so the third poll itself already reports the phone as
        // registered and no fourth is made.
        if (call.route == "status" && ++polls == 3) {
            TestRelay::Pairing &p = relay.pairings[call.body.value("pairingId")];
            p.registered = true; // registered without a name
        }
    };
    phones->startPairing();
    // The state is already starting when startPairing returns; a test that asks for a second code
    // further down relies on this.
    EXPECT_EQ(phones->pairing().state, Case::starting);
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->pairing().state == Case::connected; }));
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(phones->pairing().text, "iPhone");
    // A phone without a name is shown as iPhone, but the record keeps the gap: name stays unset
    // and the word shown is not stored.
    EXPECT_FALSE(phones->phones()[0].name);
    EXPECT_FALSE(phones->phones()[0].prefs);
}

TEST_F(PhoneServiceTest, EmptyNameFallsBackInTheTextButIsKept) {
    auto phones = service();
    pair(*phones, "");
    EXPECT_EQ(phones->pairing().text, "iPhone");
    // An empty name is a value, not a missing one, so it is kept as it came, where the test above
    // has no name at all.
    EXPECT_EQ(phones->phones()[0].name, QString(""));
}

TEST_F(PhoneServiceTest, PairingFailures) {
    // A relayURL without a value means that no relay is configured. cue holds the statuses for the
    // pairings route, and pairingCalls is the number of requests expected to reach the test relay:
    // 0 where the address is refused or leads elsewhere, 1 where the 503 comes back.
    struct Failure {
        std::optional<QString> relayURL;
        QList<int> cue;
        QString text;
        int pairingCalls;
    };
    const QString noRelay = PhonePairing::noRelayText();
    const Failure cases[] = {
        {std::nullopt, {}, noRelay, 0},
        // Plain http only to this computer: the request carries the signing key.
        {QString("http://relay.example.com/"), {}, noRelay, 0},
        {QString("not a url at all"), {}, noRelay, 0},
        {relay.url(), {503}, "Something went wrong (503). Please try again in a minute.", 1},
        {QString("http://127.0.0.1:%1/").arg(TestEnv::freePort()),
         {},
         "Couldn't reach Quelp's phone service. Check your internet connection and try again.",
         0},
    };
    for (const Failure &c : cases) {
        // The cases share one relay, so its calls are cleared to make the count below that of a
        // single case.
        relay.calls.clear();
        relayURL = c.relayURL;
        relay.cued["pairings"] = c.cue;
        auto phones = service();
        phones->startPairing();
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return phones->pairing().state == PairingState::Case::failed; }));
        EXPECT_EQ(phones->pairing().text, c.text);
        EXPECT_EQ(relay.callsTo("pairings").size(), c.pairingCalls);
    }
}

TEST_F(PhoneServiceTest, CodeExpiresAfterItsLife) {
    const PhoneConnections::Environment standard;
    EXPECT_EQ(standard.pollInterval, std::chrono::milliseconds(2000));
    EXPECT_EQ(standard.codeLife, std::chrono::seconds(900)); // so at most 450 polls
    PhoneConnections::Environment env = environment();
    // With 60 seconds of life and 2 seconds added for each status call, the code runs out at 60 /
    // 2 = 30 polls. The life is measured on the test's clock, so the test need not wait a real
    // minute.
    env.codeLife = std::chrono::seconds(60);
    auto phones = std::make_unique<PhoneConnections>(env);
    // Each poll moves the test's clock on by the real poll interval.
    relay.onRequest = [&](const TestRelay::Call &call) {
        if (call.route == "status")
            clock = clock.addSecs(2);
    };
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->pairing().state == Case::failed; }, 30000));
    EXPECT_EQ(phones->pairing().text, "The code expired. Click **Show the code** to try again.");
    EXPECT_EQ(relay.callsTo("status").size(), 30);
    // Running out is unlike a cancel: the relay gets no unpair for the code.
    EXPECT_TRUE(relay.callsTo("unpair").isEmpty());
    EXPECT_TRUE(phones->phones().isEmpty());
}

TEST_F(PhoneServiceTest, CancelWhileTheCodeIsShownUnpairsIt) {
    auto phones = service();
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->pairing().state == Case::showingCode; }));
    // Read before the cancel, because the idle state that follows no longer carries this link.
    const QString id = phones->pairing().link.pairingID;
    phones->cancelPairing();
    EXPECT_EQ(phones->pairing(), PairingState::idle());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !relay.callsTo("unpair").isEmpty(); }));
    EXPECT_EQ(relay.callsTo("unpair")[0].body.value("pairingId"), id);
    EXPECT_EQ(relay.callsTo("unpair")[0].status, 200);
    const qsizetype polls = relay.callsTo("status").size();
    // A condition that stays false turns waitFor into a pause of 100 ms, which gives a stray poll
    // time to show up in the count.
    TestEnv::waitFor([] { return false; }, 100);
    EXPECT_EQ(relay.callsTo("status").size(), polls) << "the task has ended";
    EXPECT_EQ(phones->pairing(), PairingState::idle());
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();
}

TEST_F(PhoneServiceTest, CancelWhileRegisteringEndsQuietly) {
    auto phones = service();
    // The relay takes the call and leaves it unanswered, so the cancel falls while the request is
    // still open.
    relay.held << "pairings";
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor([&] { return relay.callsTo("pairings").size() == 1; }));
    phones->cancelPairing();
    EXPECT_EQ(phones->pairing(), PairingState::idle());
    TestEnv::waitFor([] { return false; }, 200);
    EXPECT_EQ(phones->pairing(), PairingState::idle()) << "no \"Couldn't reach\" after a cancel";
    // The relay had not confirmed the code and it was not yet shown, so no unpair is sent for it.
    EXPECT_TRUE(relay.callsTo("unpair").isEmpty());
}

TEST_F(PhoneServiceTest, CancelInOtherStatesCallsNobody) {
    auto phones = service();
    phones->cancelPairing();
    EXPECT_EQ(phones->pairing(), PairingState::idle());
    // The address is asked for when pairing starts, not when the service is built, so clearing it
    // now takes effect. With none, the state is failed before startPairing returns.
    relayURL.reset();
    phones->startPairing();
    EXPECT_EQ(phones->pairing().state, Case::failed);
    phones->cancelPairing();
    EXPECT_EQ(phones->pairing(), PairingState::idle());
    TestEnv::waitFor([] { return false; }, 50);
    EXPECT_TRUE(relay.calls.isEmpty());
}

TEST_F(PhoneServiceTest, ANewCodeReplacesTheShownOneAndUnpairsIt) {
    auto phones = service();
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->pairing().state == Case::showingCode; }));
    const QString first = phones->pairing().link.pairingID;
    // There is no cancel in between. This call sets the state to starting at once, so the wait
    // below cannot be met by the first code, which was still showing.
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->pairing().state == Case::showingCode; }));
    EXPECT_NE(phones->pairing().link.pairingID, first);
    ASSERT_TRUE(TestEnv::waitFor([&] { return relay.callsTo("unpair").size() == 1; }));
    EXPECT_EQ(relay.callsTo("unpair")[0].body.value("pairingId"), first);
    EXPECT_FALSE(relay.pairings.contains(first));
    EXPECT_EQ(relay.callsTo("pairings").size(), 2);
}

TEST_F(PhoneServiceTest, RemovingAPhoneUnpairsItAtItsOwnRelay) {
    auto phones = service();
    const SimulatedPhone kept = pair(*phones, "Kept");
    const SimulatedPhone gone = pair(*phones, "Gone");
    // The configuration moves on; the phone's own relay is used all the same.
    relayURL = QString("https://relay.invalid/");
    // The phone leaves the list and the store before remove returns; the unpair request follows
    // and is awaited below.
    phones->remove(phones->phones()[1]);
    ASSERT_EQ(phones->phones().size(), 1);
    EXPECT_EQ(phones->phones()[0].pairingID, kept.link.pairingID);
    EXPECT_EQ(stored(), phones->phones());
    // The call arrives here only if the address came from the phone's record, since the one
    // configured now leads to a host that does not exist.
    ASSERT_TRUE(TestEnv::waitFor([&] { return relay.callsTo("unpair").size() == 1; }));
    EXPECT_EQ(relay.callsTo("unpair")[0].body.value("pairingId"), gone.link.pairingID);
    EXPECT_EQ(phones->pairing().state, Case::connected) << "remove leaves the pairing state alone";
}

} // namespace
