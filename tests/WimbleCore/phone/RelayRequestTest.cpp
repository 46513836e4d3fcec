/*
 * Checks the bodies of the requests to the relay: which keys each one carries and what its
 * signature covers. The tests write out the expected fields in order and signatureOf signs them
 * with the signing key of the link, so a changed order shows as a different signature. Sealed
 * values differ on each call, so they are taken from the finished body, put into the expected
 * fields, and opened again with the keys of the same link.
 */
#include "WimbleCore/phone/RelayRequest.h"
#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using RelayRequest::Body;

// Each call draws a new id and secret, so a test has to keep one link for both building and
// checking.
PairingLink testLink() {
    return PairingLink::make(QUrl("https://relay.example.com"), "Mac");
}
// A quarter of a second is exact in a double, so the alert can be compared whole after it has been
// sealed and opened.
PhoneAlert testAlert() {
    return {"Claude Code", "All done", "claude_code", "done",
            QDateTime::fromMSecsSinceEpoch(1767225600250, Qt::UTC)};
}
QString signatureOf(const PairingLink &link, const QStringList &fields) {
    return RelayCrypto::sign(fields, link.keys().signing);
}

TEST(RelayRequest, TimeStampIsWholeSeconds) {
    // Ten digits are seconds since 1970; milliseconds would have thirteen.
    EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{9}$").match(RelayRequest::now()).hasMatch());
    // The fraction is cut off, not rounded up to the next second.
    EXPECT_EQ(RelayRequest::timestamp(QDateTime::fromMSecsSinceEpoch(1767225600999, Qt::UTC)),
              "1767225600");
}

TEST(RelayRequest, CreatePairingCarriesOnlyIdAndSigningKey) {
    const PairingLink link = testLink();
    const Body body = RelayRequest::createPairing(link);
    // The whole body is compared, so an added key fails here too. Neither the secret nor the
    // encryption key may reach the relay.
    EXPECT_EQ(body,
              (Body{{"pairingId", link.pairingID}, {"signingKey", link.keys().signingKeyB64()}}));
}

TEST(RelayRequest, SimpleBodiesAreSignedWithTheirVerb) {
    const PairingLink link = testLink();
    const Body status = RelayRequest::simple("status", link, "1767225600");
    const Body unpair = RelayRequest::simple("unpair", link, "1767225600");
    EXPECT_EQ(status.keys(), (QStringList{"pairingId", "sig", "ts"}));
    EXPECT_EQ(status.value("sig"), signatureOf(link, {"status", link.pairingID, "1767225600"}));
    EXPECT_EQ(unpair.value("sig"), signatureOf(link, {"unpair", link.pairingID, "1767225600"}));
    // Apart from the signature the two bodies are equal: the verb is not a key of its own, but it
    // is signed, so a status signature does not fit an unpair request.
    Body withoutSig = status, unpairWithoutSig = unpair;
    withoutSig.remove("sig");
    unpairWithoutSig.remove("sig");
    EXPECT_EQ(withoutSig, unpairWithoutSig);
    EXPECT_NE(status.value("sig"), unpair.value("sig"));
}

TEST(RelayRequest, SendSealsTheAlertAndSignsVerbIdTimeThenPayload) {
    const PairingLink link = testLink();
    const Body first = *RelayRequest::send(link, testAlert(), false, "1767225600");
    // The same input again: a fresh nonce changes the payload, and the signature follows because
    // it covers the payload.
    const Body second = *RelayRequest::send(link, testAlert(), false, "1767225600");
    EXPECT_EQ(first.keys(), (QStringList{"pairingId", "payload", "sig", "ts"}));
    EXPECT_NE(first.value("payload"), second.value("payload"));
    EXPECT_NE(first.value("sig"), second.value("sig"));
    const QString payload = first.value("payload");
    EXPECT_EQ(first.value("sig"),
              signatureOf(link, {"send", link.pairingID, "1767225600", payload}));
    // The same fields with time and payload swapped give another signature, so both sides must
    // agree on the order.
    EXPECT_NE(first.value("sig"),
              signatureOf(link, {"send", link.pairingID, payload, "1767225600"}));
    EXPECT_EQ(PhoneAlert::open(payload, link.keys()), testAlert());

    // The flag for a test alert changes only the verb that is signed; the body keeps the same four
    // keys.
    const Body test = *RelayRequest::send(link, testAlert(), true, "1767225600");
    EXPECT_EQ(test.value("sig"),
              signatureOf(link, {"test", link.pairingID, "1767225600", test.value("payload")}));
    // The list is rebuilt from verb and body, with the signature itself left out.
    EXPECT_EQ(RelayRequest::signedFields("test", test),
              (QStringList{"test", link.pairingID, "1767225600", test.value("payload")}));
}

TEST(RelayRequest, PhoneSideBodies) {
    const PairingLink link = testLink();
    const Body reg =
        RelayRequest::registerPhone(link, "tok", "sandbox", "Ana’s iPhone", "1767225601");
    EXPECT_EQ(reg.keys(),
              (QStringList{"apnsEnv", "apnsToken", "nameEnc", "pairingId", "sig", "ts"}));
    // Here the time comes last, after the sealed name, whereas send and prefs sign it before their
    // sealed value.
    EXPECT_EQ(reg.value("sig"), signatureOf(link, {"register", link.pairingID, "tok", "sandbox",
                                                   reg.value("nameEnc"), "1767225601"}));
    // The relay gets the name only in sealed form, while token and environment travel as plain
    // text.
    EXPECT_EQ(RelayCrypto::open(reg.value("nameEnc"), link.keys().encryption),
              QString("Ana’s iPhone").toUtf8());

    PhonePrefs prefs;
    prefs.quietHoursOn = true;
    // Set to false explicitly, because unset would count as playful and the round trip has to keep
    // the difference.
    prefs.playful = false;
    const Body up = *RelayRequest::prefs(link, prefs, "1767225602");
    EXPECT_EQ(up.value("sig"),
              signatureOf(link, {"prefs", link.pairingID, "1767225602", up.value("prefsEnc")}));
    const auto opened = RelayCrypto::open(up.value("prefsEnc"), link.keys().encryption);
    EXPECT_EQ(PhonePrefs::fromJsonBytes(*opened), prefs);
}

TEST(RelayRequest, SignedFieldsNeedEveryKey) {
    // The time is missing, so no list comes back at all, rather than a shorter one that could
    // still be signed.
    EXPECT_FALSE(RelayRequest::signedFields("status", {{"pairingId", "x"}}));
    EXPECT_FALSE(RelayRequest::signedFields("pairings", {{"pairingId", "x"}}));
}

} // namespace
