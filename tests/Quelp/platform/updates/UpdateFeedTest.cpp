// The feed's rules: signatures over the item's exact bytes, the newest good item above the
// running version, and version order.
#include "Quelp/platform/updates/UpdateFeed.h"
#include "Quelp/platform/updates/UpdateSignature.h"
#include "tests/support/SigningKey.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty string when the outcome is an item or no update, so comparing it with an expected
// message also fails if the check didn't fail at all.
QString errorOf(const UpdateFeed::Outcome &outcome) {
    const auto *failure = std::get_if<UpdateFeed::Failure>(&outcome);
    return failure ? failure->error : QString();
}

TEST(UpdateFeed, SignaturesVerifyOnlyForTheKeyAndTheExactBytes) {
    const SigningKey key;
    const SigningKey other;
    const QByteArray message = SigningKey::itemBytes("2.1.0", "2.1");
    const QByteArray signature = key.sign(message);
    EXPECT_TRUE(UpdateSignature::verify(key.rawPublic(), message, signature));
    EXPECT_FALSE(UpdateSignature::verify(other.rawPublic(), message, signature));
    // A same-length copy with one version digit replaced, so the signature no longer matches
    // because of content, not size. The search must find "2.1.0", or the index would be -1.
    QByteArray changed = message;
    changed[changed.indexOf("2.1.0")] = '9';
    EXPECT_FALSE(UpdateSignature::verify(key.rawPublic(), changed, signature));
    // A signature cut to 63 bytes and a 31-byte key must both come back as a plain false.
    EXPECT_FALSE(UpdateSignature::verify(key.rawPublic(), message, signature.left(63)));
    EXPECT_FALSE(UpdateSignature::verify(QByteArray(31, 'k'), message, signature));

    EXPECT_EQ(UpdateSignature::publicKeyFromBase64(key.publicBase64()), key.rawPublic());
    EXPECT_FALSE(UpdateSignature::publicKeyFromBase64("not base64!"));
    // This is valid Base64 but decodes to 16 bytes, so it has to be refused for its length, not
    // its encoding.
    EXPECT_FALSE(UpdateSignature::publicKeyFromBase64(QByteArray(16, 'k').toBase64()));
}

TEST(UpdateFeed, TheNewestGoodItemAboveTheRunningVersionIsOffered) {
    const SigningKey key;
    const SigningKey intruder;
    // The expected 2.1.0 stands between an older and a middling version, so taking the first or
    // last entry would fail. 1.9.0 equals the running version and doesn't count as newer.
    const QByteArray feed = SigningKey::feed({
        key.entry("1.9.0", "1.9"), key.entry("2.1.0", "2.1"), key.entry("2.0.3", "2.0.3"),
        intruder.entry("9.0.0", "9.0"), // newer, but not ours: never offered
    });
    const UpdateFeed::Outcome outcome = UpdateFeed::evaluate(feed, key.rawPublic(), "1.9.0");
    const auto *item = std::get_if<UpdateItem>(&outcome);
    ASSERT_TRUE(item) << errorOf(outcome).toStdString();
    EXPECT_EQ(item->version, QStringLiteral("2.1.0"));
    EXPECT_EQ(item->displayVersion, QStringLiteral("2.1"));
    EXPECT_EQ(item->url, QUrl("https://updates.example/Quelp-2.1.0.tar.gz"));
    EXPECT_EQ(item->length, 1234);
}

TEST(UpdateFeed, NothingNewerBadSignaturesAndUnreadableFeeds) {
    const SigningKey key;
    const SigningKey intruder;
    // 2.1 and 2.1.0 compare as equal, so nothing is offered.
    EXPECT_TRUE(std::holds_alternative<UpdateFeed::NoUpdate>(UpdateFeed::evaluate(
        SigningKey::feed({key.entry("2.1", "2.1")}), key.rawPublic(), "2.1.0")));
    EXPECT_TRUE(std::holds_alternative<UpdateFeed::NoUpdate>(
        UpdateFeed::evaluate(SigningKey::feed({}), key.rawPublic(), "2.1.0")));

    // Only a badly signed newer item: the check fails rather than saying "up to date".
    const QByteArray item = SigningKey::itemBytes("3.0", "3.0");
    const QByteArray tampered = SigningKey::itemBytes("3.1", "3.1");
    // Three ways to be badly signed, each alone in its feed: another key's signature, our
    // signature of 3.0 attached to the bytes of 3.1, and no signature at all.
    for (const QJsonObject &entry :
         {intruder.entry("3.0", "3.0"), SigningKey::entryFor(tampered, key.sign(item)),
          QJsonObject{{"item", QString::fromLatin1(item.toBase64())}}}) {
        const UpdateFeed::Outcome outcome =
            UpdateFeed::evaluate(SigningKey::feed({entry}), key.rawPublic(), "2.1.0");
        EXPECT_EQ(errorOf(outcome), QStringLiteral("The update isn't signed with Quelp's key."));
    }
    // Not JSON, an object whose items aren't an array, and an array at the top level. A readable
    // feed without items counts as no update instead.
    for (const QByteArray &feed :
         {QByteArray("<rss/>"), QByteArray("{\"items\":{}}"), QByteArray("[]")})
        EXPECT_EQ(errorOf(UpdateFeed::evaluate(feed, key.rawPublic(), "2.1.0")),
                  QStringLiteral("The update feed could not be read."))
            << feed.toStdString();
}

TEST(UpdateFeed, SignedItemsWithoutAVersionOrWebAddressAreSkipped) {
    const SigningKey key;
    // Signs the same bytes it wraps, so the signature holds and a refusal must come from the
    // item's contents.
    auto signedItem = [&](const QJsonObject &object) {
        const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return SigningKey::entryFor(bytes, key.sign(bytes));
    };
    const QByteArray feed = SigningKey::feed({
        signedItem({{"version", "beta"}, {"url", "https://u.example/a"}}),
        signedItem({{"version", "5.0"}, {"url", "file:///bin/sh"}}),
        signedItem({{"version", "5.0"}}),
    });
    // Skipped items give no update, not the failure a bad signature gives. Version 5.0 is above
    // 1.0, so only the address can rule those two out.
    EXPECT_TRUE(std::holds_alternative<UpdateFeed::NoUpdate>(
        UpdateFeed::evaluate(feed, key.rawPublic(), "1.0")));
}

TEST(UpdateFeed, VersionOrder) {
    // Parts compare as numbers, so 2.10 beats 2.9 (10 > 9) though text order says otherwise. A
    // missing part counts as zero: 2.1 equals 2.1.0.
    struct Case {
        const char *a;
        const char *b;
        int order;
    } cases[] = {{"2.10", "2.9", 1},
                 {"2.1", "2.1.0", 0},
                 {"1.0", "1.0.1", -1},
                 {"10", "9.9.9", 1},
                 {"0.1.0", "0.1.0", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
    // A malformed version has no order at all. "-1" and "+2" matter because an ordinary integer
    // parser would accept their signs.
    for (const char *bad : {"", "2.x", "2..1", "v2", "-1", "+2"})
        EXPECT_FALSE(UpdateFeed::compareVersions(bad, "1.0")) << bad;
}

} // namespace
