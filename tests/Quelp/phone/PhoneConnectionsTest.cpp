// The phone service against the test relay: refresh, delivery with each phone's preferences,
// the phone test and its texts, removal of phones the relay no longer knows, the stored list.
#include "Quelp/platform/secrets/FakeSecrets.h"
#include "Quelp/settings/SecretsFile.h"
#include "WimbleCore/base/Log.h"
#include "tests/Quelp/phone/PhoneServiceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Both alerts carry the same fixed time, 1772452800, which is 12:00:00 UTC on 2 March 2026. The
// Tokyo quiet hours below are chosen to fit that hour.
PhoneAlert doneAlert() {
    return {"Claude Code", "All done in quelp", "claude_code", "done",
            QDateTime::fromSecsSinceEpoch(1772452800, Qt::UTC)};
}
PhoneAlert plainTwin() {
    return {"Claude Code has finished", "quelp", "claude_code", "done",
            QDateTime::fromSecsSinceEpoch(1772452800, Qt::UTC)};
}

// A phone that the relay knows and the store holds, without going through pairing.
PhoneRecord knownPhone(TestRelay &relay, const QString &relayURL,
                       const std::optional<PhonePrefs> &prefs = {}) {
    // Each call makes a link of its own and registers it with the test relay. relayURL goes only
    // into the link and the record, so a phone can be known to the relay and still have an address
    // that leads elsewhere.
    const PairingLink link = PairingLink::make(QUrl(relayURL), "Test Mac");
    TestRelay::Pairing known;
    known.signingKey = link.keys().signing;
    known.registered = true;
    relay.pairings.insert(link.pairingID, known);
    return {link.pairingID,
            link.secret,
            link.relay,
            link.macName,
            QDateTime::fromSecsSinceEpoch(1772000000, Qt::UTC),
            QString("phone"),
            prefs};
}

// A service reads the list when it is built, so this has to run before service(); a service that
// already exists keeps the list it has in memory.
void storeList(const QList<PhoneRecord> &phones) {
    Keychain::setCodable(QStringLiteral("phones"), PhoneRecord::listToJson(phones));
}

// Counts are written only when the callback runs. Callers declare them as -1, so a first callback
// that did not come can be told from a true count of 0.
void sendAndWait(PhoneConnections &phones, const PhoneAlert &alert,
                 const std::optional<PhoneAlert> &twin, bool test, int *sent = nullptr,
                 int *failed = nullptr) {
    bool finished = false;
    phones.send(alert, twin, test, [&](int s, int f) {
        finished = true;
        if (sent)
            *sent = s;
        if (failed)
            *failed = f;
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished; }, 20000));
}

QString testResult(PhoneConnections &phones) {
    bool finished = false;
    phones.sendTest([&](bool) { finished = true; });
    EXPECT_TRUE(TestEnv::waitFor([&] { return finished; }, 20000));
    return phones.lastTestResult().value_or("(none)");
}

TEST_F(PhoneServiceTest, DeliveryHonoursEachPhonesPreferences) {
    PhonePrefs finishedOff;
    finishedOff.finished = false;
    PhonePrefs plainVoice;
    plainVoice.playful = false;
    PhonePrefs asleep; // 12:00 UTC is 21:00 in Tokyo: inside 20:00 to 08:00
    asleep.quietHoursOn = true;
    // Quiet hours are minutes after midnight: 1200 / 60 is 20:00 and 480 / 60 is 08:00. The start
    // is later than the end, so the span runs over midnight, and 21:00, minute 1260, falls in its
    // first part.
    asleep.quietStart = 1200;
    asleep.quietEnd = 480;
    asleep.timeZone = "Asia/Tokyo";
    const QList<PhoneRecord> list = {
        knownPhone(relay, relay.url()), knownPhone(relay, relay.url(), finishedOff),
        knownPhone(relay, relay.url(), plainVoice), knownPhone(relay, relay.url(), asleep)};
    storeList(list);
    auto phones = service();
    ASSERT_EQ(phones->phones().size(), 4);

    int sent = -1, failed = -1;
    sendAndWait(*phones, doneAlert(), plainTwin(), false, &sent, &failed);
    // Of four phones the first and the third are sent to. The other two are skipped by their own
    // choice, which counts neither as sent nor as failed.
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(failed, 0);
    auto opened = [&](const PhoneRecord &p) { return SimulatedPhone(p.link()).opened(relay); };
    EXPECT_EQ(opened(list[0]), QList<PhoneAlert>{doneAlert()}) << "no preferences: every alert";
    EXPECT_TRUE(opened(list[1]).isEmpty());
    EXPECT_EQ(opened(list[2]), QList<PhoneAlert>{plainTwin()}) << "plain voice gets the twin";
    EXPECT_TRUE(opened(list[3]).isEmpty());
    EXPECT_EQ(relay.callsTo("send").size(), 2);
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();

    const QJsonObject record = phones->lastDelivery();
    // QJsonObject gives its keys in sorted order, so the expected names are alphabetical.
    EXPECT_EQ(record.keys(), (QStringList{"at", "failed", "kind", "sent", "skipped"}));
    EXPECT_EQ(record.value("at").toString(), "2026-03-02T12:00:00Z");
    EXPECT_EQ(record.value("kind").toString(), "done");
    EXPECT_EQ(record.value("sent").toInt(), 2);
    EXPECT_EQ(record.value("failed").toInt(), 0);
    // The reasons follow the order of the stored list, and phones that got the alert leave no
    // entry. The word phone at their start is the name that knownPhone gives its records.
    EXPECT_EQ(record.value("skipped").toArray(),
              (QJsonArray{"phone has “finished” alerts off", "phone's quiet hours"}));

    // Waiting alerts off; without a twin a plain-voice phone gets the alert itself.
    PhoneAlert waiting = doneAlert();
    // The kind decides which preference counts: done is ruled by finished, needs_you by waiting.
    waiting.kind = "needs_you";
    relay.deliveries.clear();
    PhonePrefs waitingOff;
    waitingOff.waiting = false;
    storeList(
        {knownPhone(relay, relay.url(), waitingOff), knownPhone(relay, relay.url(), plainVoice)});
    // The first service still holds the four phones from before, so the new list needs a new
    // service.
    auto second = service();
    sendAndWait(*second, waiting, std::nullopt, false, &sent, &failed);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(second->lastDelivery().value("skipped").toArray(),
              QJsonArray{"phone has “waiting for me” alerts off"});
    EXPECT_EQ(SimulatedPhone(second->phones()[1].link()).opened(relay), QList<PhoneAlert>{waiting});
}

// With nobody to send to, the callback still comes and the delivery record is still written, with
// an empty skipped array. A test alert gets a text of its own, and neither call reaches the relay.
TEST_F(PhoneServiceTest, NoPhonesRecordsZeros) {
    auto phones = service();
    int sent = -1, failed = -1;
    sendAndWait(*phones, doneAlert(), std::nullopt, false, &sent, &failed);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(phones->lastDelivery().value("skipped").toArray(), QJsonArray());
    EXPECT_EQ(testResult(*phones), "Connect your phone first.");
    EXPECT_TRUE(relay.calls.isEmpty());
    EXPECT_FALSE(phones->hasPairedPhones());
}

TEST_F(PhoneServiceTest, SendAnswered404Or410DropsThePhone) {
    for (int status : {404, 410}) {
        const PhoneRecord gone = knownPhone(relay, relay.url()),
                          kept = knownPhone(relay, relay.url());
        storeList({gone, kept});
        auto phones = service();
        // One status is cued and two phones are sent to in list order: the first send uses it up,
        // so gone gets the 404 or 410 and kept gets the usual answer.
        relay.cued["send"] = {status};
        int sent = -1, failed = -1;
        sendAndWait(*phones, doneAlert(), std::nullopt, false, &sent, &failed);
        EXPECT_EQ(sent, 1);
        // The phone that is dropped still counts as one failure for this send; its removal shows
        // both in memory and in the store.
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(phones->phones(), QList<PhoneRecord>{kept});
        EXPECT_EQ(stored(), QList<PhoneRecord>{kept});
    }
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();
}

TEST_F(PhoneServiceTest, TestAlertTextsAndWording) {
    const QString unreachable = QString("http://127.0.0.1:%1/relay").arg(TestEnv::freePort());
    PhonePrefs plainVoice;
    plainVoice.playful = false;
    plainVoice.finished = false; // a test ignores the phone's choices
    plainVoice.quietHoursOn = true;
    plainVoice.quietStart = 0;
    plainVoice.quietEnd = 1439;
    const PhoneRecord fine = knownPhone(relay, relay.url()),
                      plain = knownPhone(relay, relay.url(), plainVoice);
    const PhoneRecord lost = knownPhone(relay, unreachable);

    storeList({fine, plain});
    EXPECT_EQ(testResult(*service()), "Sent to your phone.");
    ASSERT_EQ(relay.deliveries.size(), 2);
    EXPECT_EQ(relay.deliveries[0].route, "test");
    const QList<PhoneAlert> playfulOnes = SimulatedPhone(fine.link()).opened(relay);
    ASSERT_EQ(playfulOnes.size(), 1);
    EXPECT_EQ(playfulOnes[0].title, "Hello from Quelp 🐸");
    EXPECT_EQ(playfulOnes[0].body, "Just checking I can reach you. Real alerts say things like "
                                   "“All done! ChatGPT finished your answer.”");
    EXPECT_EQ(playfulOnes[0].source, "test");
    EXPECT_EQ(playfulOnes[0].kind, "test");
    const QList<PhoneAlert> plainOnes = SimulatedPhone(plain.link()).opened(relay);
    ASSERT_EQ(plainOnes.size(), 1);
    EXPECT_EQ(plainOnes[0].title, "Hello from Quelp 👋");
    EXPECT_EQ(plainOnes[0].body,
              "This is a test. Real alerts say things like “ChatGPT has finished”.");

    // The phone in fine has no preferences, so its wording follows the app's own setting, while
    // plain carried its choice in its record. Changing the setting gives fine the other greeting.
    playful = false;
    relay.deliveries.clear();
    storeList({fine});
    testResult(*service());
    EXPECT_EQ(SimulatedPhone(fine.link()).opened(relay)[0].title, "Hello from Quelp 👋");

    storeList({fine, lost});
    EXPECT_EQ(testResult(*service()), "Sent to 1 phone(s); 1 didn't go through.");
    storeList({lost, lost});
    EXPECT_EQ(
        testResult(*service()),
        "Couldn't send to your phone just now. Check your internet connection and try again.");
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();
}

TEST_F(PhoneServiceTest, RefreshReadsNamesAndPreferences) {
    PhoneRecord renamed = knownPhone(relay, relay.url()),
                forgotten = knownPhone(relay, relay.url()),
                gone410 = knownPhone(relay, relay.url()), quiet = knownPhone(relay, relay.url());
    storeList({renamed, forgotten, gone410, quiet});
    PhonePrefs prefs;
    prefs.waiting = false;
    SimulatedPhone phone(renamed.link());
    // The name and the preferences go to the relay after the list was stored, so the stored record
    // still says phone and has no preferences until the refresh.
    ASSERT_EQ(phone.registerAs("Renamed"), 200);
    ASSERT_EQ(phone.uploadPrefs(prefs), 200);
    relay.pairings.remove(forgotten.pairingID); // answers 404
    auto phones = service();
    relay.onRequest = [&](const TestRelay::Call &call) {
        // The cue is set as gone410's own status call comes in, before it is answered. Cued ahead
        // of the refresh, the 410 would go to whichever phone asked first.
        if (call.route == "status" && call.body.value("pairingId") == gone410.pairingID)
            relay.cued["status"] = {410};
    };
    bool done = false;
    phones->refreshAll([&] { done = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done; }));
    // A 404 on status drops the phone, so of four records three are left and those behind
    // forgotten move up by one: gone410 is now at 1 and quiet at 2. A send, by contrast, treats
    // 404 and 410 alike.
    ASSERT_EQ(phones->phones().size(), 3);
    EXPECT_EQ(phones->phones()[0].name, "Renamed");
    EXPECT_EQ(phones->phones()[0].prefs, prefs);
    EXPECT_EQ(phones->phones()[1], gone410) << "410 on status leaves the phone";
    EXPECT_EQ(phones->phones()[2], quiet) << "nothing sealed in the answer: nothing changes";
    EXPECT_EQ(stored(), phones->phones());
    EXPECT_EQ(relay.callsTo("status").size(), 4);
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();
}

TEST_F(PhoneServiceTest, RefreshStoresTheListEvenWhenNothingChanged) {
    auto phones = service();
    bool done = false;
    phones->refreshAll([&] { done = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done; }));
    EXPECT_EQ(stored(), QList<PhoneRecord>{});

    const PhoneRecord one = knownPhone(relay, relay.url());
    storeList({one});
    auto again = service();
    Keychain::setCodable(QStringLiteral("phones"), QJsonArray()); // to see it written back
    done = false;
    again->refreshAll([&] { done = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done; }));
    EXPECT_EQ(stored(), QList<PhoneRecord>{one});
}

TEST_F(PhoneServiceTest, ADamagedStoredListIsKeptAsideAndANewListStarts) {
    QStringList logged;
    Log::setSink([&](const QString &line) { logged << line; });
    // This is sound JSON whose secret does not decode; the later round uses a lone brace, which is
    // no JSON at all. Both have to end in the same way.
    const QByteArray damaged =
        R"([{"pairingID":"x","secret":"not base64!","relay":"https://r","macName":"M"}])";
    Keychain::AccountMap map;
    map.insert(QStringLiteral("phones"), damaged);
    ASSERT_TRUE(SecretsFile::write(Keychain::localFilePath(), map));

    auto phones = service();
    EXPECT_TRUE(phones->phones().isEmpty());
    const QString aside = QStringLiteral("phones.damaged-20260302T120000Z");
    EXPECT_EQ(SecretsFile::read(Keychain::localFilePath()).value(aside), damaged);
    EXPECT_TRUE(logged.contains(
        QStringLiteral("Quelp: the stored phone list could not be read; kept it as ") + aside));
    EXPECT_EQ(stored(), QList<PhoneRecord>{}) << "a new list in its place";

    // A new pairing is stored, and a new start reads it back.
    pair(*phones, "New");
    ASSERT_EQ(phones->phones().size(), 1);
    EXPECT_EQ(stored(), phones->phones());
    EXPECT_EQ(service()->phones(), phones->phones());

    // Damaged again in the same second: a name of its own beside the first.
    Keychain::AccountMap again = SecretsFile::read(Keychain::localFilePath());
    // The whole map is read, changed and written back, so the item kept aside in the first round
    // stays in the file.
    again.insert(QStringLiteral("phones"), "{");
    ASSERT_TRUE(SecretsFile::write(Keychain::localFilePath(), again));
    EXPECT_TRUE(service()->phones().isEmpty());
    const Keychain::AccountMap both = SecretsFile::read(Keychain::localFilePath());
    EXPECT_EQ(both.value(aside), damaged);
    // The clock has not moved, so the stamp is the same and the plain name is taken; the suffix
    // keeps the first item from being overwritten.
    EXPECT_EQ(both.value(aside + QStringLiteral("-2")), QByteArray("{"));
    // The sink refers to logged, a local of this test, so it must be gone before the test returns.
    Log::setSink({});
}

// The phone list in a keyring (the secret store of a build with a signing team) that gives no
// answer, as a locked one does until it is unlocked.
class LockedKeyringTest : public PhoneServiceTest {
protected:
    void SetUp() override {
        PhoneServiceTest::SetUp();
        Secrets::setPlatform(&keyring);
    }
    // The platform was given the address of a member, so it is cleared while the keyring still
    // exists.
    void TearDown() override { Secrets::setPlatform(nullptr); }

    // The usual test environment with its store replaced by the keyring. Twenty milliseconds
    // between retries let a test see a second read without a long wait.
    std::unique_ptr<PhoneConnections> keyringService() {
        PhoneConnections::Environment env = environment();
        env.store = PhoneConnections::secretStore(backend);
        env.retryInterval = std::chrono::milliseconds(20);
        return std::make_unique<PhoneConnections>(env);
    }
    // A missing item gives an empty byte array, which differs from a stored empty list, the two
    // characters [].
    QByteArray item() const { return keyring.items.value({backend.value, "phones"}); }

    FakeSecrets keyring;
    const Keychain::Backend backend{Keychain::Backend::Kind::keychain, "quelp-test"};
};

TEST_F(LockedKeyringTest, AReadWithoutAnswerKeepsTheStoredListAndIsTriedAgain) {
    const PhoneRecord earlier = knownPhone(relay, relay.url());
    const QByteArray list =
        QJsonDocument(PhoneRecord::listToJson({earlier})).toJson(QJsonDocument::Compact);
    keyring.items.insert({backend.value, "phones"}, list);
    keyring.failReads = true;

    auto phones = keyringService();
    EXPECT_TRUE(phones->phones().isEmpty());
    bool done = false;
    // A refresh writes the list back even when nothing has changed, so after a failed read it
    // would replace the stored phone with []. The write has to wait until a read has been
    // answered.
    phones->refreshAll([&] { done = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done; }));
    EXPECT_EQ(item(), list) << "no answer is no empty list";

    // A phone paired meanwhile waits in memory; the stored list stays as it is.
    pair(*phones, "New");
    ASSERT_EQ(phones->phones().size(), 1);
    EXPECT_EQ(item(), list);

    // Unlocked: the stored phones come in ahead of the new one, and both are stored.
    keyring.failReads = false;
    // No call here asks for the second read; the service's own retry brings it. The stored item is
    // awaited separately below, since the list in memory may be complete before it is written.
    ASSERT_TRUE(TestEnv::waitFor([&] { return phones->phones().size() == 2; }));
    EXPECT_EQ(phones->phones()[0], earlier);
    EXPECT_TRUE(TestEnv::waitFor([&] {
        return PhoneRecord::listFromJson(QJsonDocument::fromJson(item()).array()) ==
               phones->phones();
    }));
}

TEST_F(LockedKeyringTest, AMissingItemIsAnEmptyList) {
    auto phones = keyringService();
    bool done = false;
    phones->refreshAll([&] { done = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done; }));
    EXPECT_EQ(item(), QByteArray("[]"));
    const int lookups = keyring.lookups;
    pair(*phones, "New");
    EXPECT_EQ(keyring.lookups, lookups) << "once read, the list is not read again";
    EXPECT_EQ(PhoneRecord::listFromJson(QJsonDocument::fromJson(item()).array()), phones->phones());
}

TEST_F(PhoneServiceTest, RelayOnlyOverHttpsOrLoopback) {
    // A stored phone whose relay is plain http elsewhere gets nothing sent in the clear.
    LoopbackHttp plainServer([](const LoopbackHttp::Request &) {
        return LoopbackHttp::Response{200, "{}"};
    });
    PhoneRecord phone = knownPhone(relay, relay.url());
    // The host begins with localhost but belongs to another domain, so a check on the start of the
    // name alone would take it for this computer.
    phone.relay = QUrl(QString("http://localhost.example.com:%1/").arg(plainServer.port()));
    storeList({phone});
    int sent = -1, failed = -1;
    sendAndWait(*service(), doneAlert(), std::nullopt, false, &sent, &failed);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(failed, 1);
    // The route is joined with exactly one slash, whether the base path ends without one, ends
    // with one, or is empty.
    EXPECT_EQ(RelayClient::routeURL(QUrl("https://r.example/v1"), "send"),
              QUrl("https://r.example/v1/send"));
    EXPECT_EQ(RelayClient::routeURL(QUrl("https://r.example/v1/"), "send"),
              QUrl("https://r.example/v1/send"));
    EXPECT_EQ(RelayClient::routeURL(QUrl("https://r.example"), "send"),
              QUrl("https://r.example/send"));
}

TEST_F(PhoneServiceTest, StartRefreshesAtOnce) {
    const PhoneRecord one = knownPhone(relay, relay.url());
    storeList({one});
    auto phones = service();
    // Nothing here calls refreshAll: one stored phone and start alone must give one status call.
    phones->start();
    EXPECT_TRUE(TestEnv::waitFor([&] { return relay.callsTo("status").size() == 1; }));
}

} // namespace
