/*
 * Checks the text form of a pairing link in both directions: links built by make are written by
 * url and read back by parse, while hand-written links go straight to parse. The hand-written ones
 * come from items, which fills in the query behind the fixed scheme and host of link, so a case
 * can spoil one part and keep the rest valid. The last test asks isAllowedRelay directly about the
 * relay addresses that parse accepts or refuses.
 */
#include "WimbleCore/phone/PairingLink.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const QString kId = QStringLiteral("AAXJHhBBTgyDSWcUGS6IDw");                          // 16 bytes
// FirstItemWinsAndNamesAreTidied spells these bytes out in hex, so the two must change together.
const QString kSecret = QStringLiteral("ICIaReQrIsggQYflDZ7sFsGuMtL4FMR3ZBp6Pie9Bk1"); // 32 bytes

QString link(const QString &query) {
    return QStringLiteral("quelp://pair?") + query;
}
// The relay goes in as it is, without escaping, and rest comes last, so an item repeated in rest
// is the second of its kind.
QString items(const QString &relay, const QString &id, const QString &secret,
              const QString &rest = "&n=Mac%20mini") {
    return link("v=1&r=" + relay + "&p=" + id + "&s=" + secret + rest);
}

TEST(PairingLink, NewLinksRoundTripThroughTheirText) {
    const PairingLink made = PairingLink::make(QUrl("https://relay.example.com/v1/"),
                                               QStringLiteral("Ana’s Mac — Café"));
    // The id is text and the secret raw bytes: 16 bytes are 128 bits, which take 22 base64
    // characters of 6 bits without padding.
    EXPECT_EQ(made.pairingID.size(), 22);
    EXPECT_EQ(made.secret.size(), 32);
    // Same relay and same name, so a difference in id or secret can only come from make drawing
    // new ones.
    const PairingLink other = PairingLink::make(made.relay, made.macName);
    EXPECT_NE(made.pairingID, other.pairingID);
    EXPECT_NE(made.secret, other.secret);

    const QString text = made.url();
    EXPECT_TRUE(text.startsWith("quelp://pair?v=1&r=https://relay.example.com/v1/&p=" +
                                made.pairingID + "&s=" + RelayCrypto::b64url(made.secret) + "&n="))
        << text.toStdString();
    // The name is escaped byte by byte from its UTF-8 form: the curly apostrophe becomes three
    // escapes, and a space becomes %20 rather than a plus sign.
    EXPECT_TRUE(text.contains("Ana%E2%80%99s%20Mac%20%E2%80%94%20Caf%C3%A9")) << text.toStdString();
    EXPECT_EQ(PairingLink::parse(text), made);
    EXPECT_EQ(made.keys(), RelayCrypto::keys(made.secret, made.pairingID));
}

TEST(PairingLink, NamesWithQuerySignsSurvive) {
    // Left unescaped, the & would end the name after "a" and the # would end the query.
    const PairingLink made =
        PairingLink::make(QUrl("http://127.0.0.1:8123"), QStringLiteral("a&b=c+d#e%f?"));
    EXPECT_EQ(PairingLink::parse(made.url())->macName, made.macName);
}

TEST(PairingLink, ReaderRules) {
    const QString good = items("https://relay.example.com", kId, kSecret);
    ASSERT_TRUE(PairingLink::parse(good));
    EXPECT_EQ(PairingLink::parse(good)->macName, "Mac mini");
    // Blanks and line breaks around the link are dropped before it is read.
    EXPECT_EQ(PairingLink::parse("  " + good + "\n")->pairingID, kId);

    struct Case {
        QString text;
        bool accepted;
    };
    // The rows made by link carry no name, but that is not why they fail: a link without one is
    // accepted further down. What they lack is a usable version or a relay.
    const Case cases[] = {
        {link("r=https://r.example&p=" + kId + "&s=" + kSecret), false}, // no version
        {link("v=2&r=https://r.example&p=" + kId + "&s=" + kSecret), false},
        {link("v&r=https://r.example&p=" + kId + "&s=" + kSecret), false}, // version without value
        {items("http://localhost:8080/relay", kId, kSecret), true},
        {items("http://127.0.0.1", kId, kSecret), true},
        {items("http://relay.example.com", kId, kSecret), false},
        {items("ftp://relay.example.com", kId, kSecret), false},
        {link("v=1&p=" + kId + "&s=" + kSecret), false},                         // no relay
        {items("https://r.example", "AAXJHhBBTgyDSWcUGS6I", kSecret), false},    // 15 bytes
        {items("https://r.example", "AAQDSkMKMhyREZcQXA5CQhP", kSecret), false}, // 17 bytes
        {items("https://r.example", kId, "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pg"),
         false}, // 31
        {items("https://r.example", kId, "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj9A"),
         false}, // 33
        {items("https://r.example", kId + "*", kSecret), false},
        {"other://pair?v=1&r=https://r.example&p=" + kId + "&s=" + kSecret, false},
        {"quelp://join?v=1&r=https://r.example&p=" + kId + "&s=" + kSecret, false},
        {"not a link", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PairingLink::parse(c.text).has_value(), c.accepted) << c.text.toStdString();
}

TEST(PairingLink, FirstItemWinsAndNamesAreTidied) {
    // The second id has the right length too, so only its position decides against it.
    const auto parsed =
        PairingLink::parse(items("https://r.example", kId, kSecret, "&p=AAAAAAAAAAAAAAAAAAAAAA"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->pairingID, kId);
    EXPECT_EQ(parsed->relay, QUrl("https://r.example"));
    EXPECT_EQ(parsed->secret.toHex(),
              QByteArray("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"));

    EXPECT_EQ(PairingLink::parse(items("https://r.example", kId, kSecret, ""))->macName, "Mac");
    // The escapes decode to two spaces, and a blank name counts as a missing one.
    EXPECT_EQ(PairingLink::parse(items("https://r.example", kId, kSecret, "&n=%20%20"))->macName,
              "Mac");
    const QString seventy = QString(70, 'x');
    EXPECT_EQ(
        PairingLink::parse(items("https://r.example", kId, kSecret, "&n=" + seventy))->macName,
        QString(60, 'x'));
    // Sixty user-perceived characters, not sixty code units.
    QString flags;
    // A flag is two code points of two UTF-16 units each, so 61 flags are 244 units and the 60
    // kept are 240. A cut at 60 units would leave only 15 flags.
    for (int i = 0; i < 61; ++i)
        flags += QStringLiteral("🇫🇷");
    const PairingLink withFlags = PairingLink::make(QUrl("https://r.example"), flags);
    EXPECT_EQ(PairingLink::parse(withFlags.url())->macName, flags.left(60 * 4));
}

TEST(PairingLink, RelayRule) {
    EXPECT_TRUE(PairingLink::isAllowedRelay(QUrl("https://relay.example.com")));
    EXPECT_TRUE(PairingLink::isAllowedRelay(QUrl("http://localhost:9")));
    EXPECT_TRUE(PairingLink::isAllowedRelay(QUrl("http://127.0.0.1:9/x")));
    // Plain http is accepted for the two spellings above, not for the whole loopback range.
    EXPECT_FALSE(PairingLink::isAllowedRelay(QUrl("http://127.0.0.2")));
    EXPECT_FALSE(PairingLink::isAllowedRelay(QUrl("http://relay.example.com")));
    // The host alone is not enough: another scheme is refused on localhost as well.
    EXPECT_FALSE(PairingLink::isAllowedRelay(QUrl("ws://localhost")));
    EXPECT_FALSE(PairingLink::isAllowedRelay(QUrl()));
}

} // namespace
