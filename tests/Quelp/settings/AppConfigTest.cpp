// The build configuration: property-list reading and the rules for unset values.
#include "Quelp/settings/AppConfig.h"
#include "Quelp/settings/PropertyList.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Wraps body in the XML declaration, the DOCTYPE and the plist element, so a test spells out only
// the value it is about. body goes in unescaped: an ampersand has to arrive as an entity, and a
// body with an unclosed element makes the whole document malformed, which one case below relies
// on.
QByteArray plist(const QByteArray &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// dictionaryFrom has one answer for every kind of failure, an empty map, so callers need no error
// path. The cases run from no bytes at all to well-formed XML whose root is not a dictionary.
TEST(AppConfig, MissingOrDamagedResourceReadsAsEmpty) {
    EXPECT_TRUE(AppConfig::dictionaryFrom(std::nullopt).isEmpty());
    EXPECT_TRUE(AppConfig::dictionaryFrom(QByteArray("not a property list")).isEmpty());
    EXPECT_TRUE(AppConfig::dictionaryFrom(plist("<array><string>a</string></array>")).isEmpty());
    // The dictionary is never closed, but the pair before the break is complete. It must not come
    // back as a partial result.
    EXPECT_TRUE(AppConfig::dictionaryFrom(plist("<dict><key>A</key><string>x</string>")).isEmpty());
    EXPECT_TRUE(AppConfig::dictionaryFrom(plist("<dict><key>A</key></dict>")).isEmpty());
    EXPECT_EQ(AppConfig::stringFrom({}, QStringLiteral("RelayURL")), std::nullopt);
}

// A value counts as unset when it is absent, empty, not a string, number or boolean, or contains
// REPLACE in capitals at any position. A single space is a set value, and the lower-case word is
// ordinary text.
TEST(AppConfig, UnsetRules) {
    const QVariantMap dict =
        AppConfig::dictionaryFrom(plist("<dict>"
                                        "<key>start</key><string>REPLACE_ME</string>"
                                        "<key>middle</key><string>https://REPLACE.example</string>"
                                        "<key>end</key><string>https://x/REPLACE</string>"
                                        "<key>lower</key><string>https://replace.example</string>"
                                        "<key>blank</key><string> </string>"
                                        "<key>empty</key><string></string>"
                                        "<key>number</key><integer>42</integer>"
                                        "<key>real</key><real>1.5</real>"
                                        "<key>tenth</key><real>0.1</real>"
                                        "<key>yes</key><true/>"
                                        "<key>no</key><false/>"
                                        "<key>list</key><array><string>a</string></array>"
                                        "<key>map</key><dict><key>a</key><string>b</string></dict>"
                                        "<key>date</key><date>2025-01-31T17:04:09Z</date>"
                                        "<key>data</key><data>aGVsbG8=</data>"
                                        "<key>url</key><string>https://relay.example/v1</string>"
                                        "</dict>"));
    // All sixteen entries have to be in the map before the lookups. Otherwise list, map, date and
    // data could read as unset because the parser dropped them, not because stringFrom turns those
    // types down.
    ASSERT_EQ(dict.size(), 16);
    // Numbers and booleans come back as text: 42 as "42", true as "1", false as "0". The 0.1 case
    // guards the number formatting, since binary floating point holds 0.1 only approximately and
    // the extra digits must not show.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"start", std::nullopt},
        {"middle", std::nullopt},
        {"end", std::nullopt},
        {"lower", QStringLiteral("https://replace.example")},
        {"blank", QStringLiteral(" ")},
        {"empty", std::nullopt},
        {"number", QStringLiteral("42")},
        {"real", QStringLiteral("1.5")},
        {"tenth", QStringLiteral("0.1")},
        {"yes", QStringLiteral("1")},
        {"no", QStringLiteral("0")},
        {"list", std::nullopt},
        {"map", std::nullopt},
        {"date", std::nullopt},
        {"data", std::nullopt},
        {"missing", std::nullopt},
        {"url", QStringLiteral("https://relay.example/v1")},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(AppConfig::stringFrom(dict, QString::fromLatin1(key)), expected) << key;
}

TEST(AppConfig, TheBuiltInConfigurationIsAPropertyListOfPlaceholders) {
    // The first read loads the resource; a build supplies its own values.
    EXPECT_EQ(AppConfig::string(QString::fromLatin1(AppConfig::relayURL)), std::nullopt);
    // Reads the resource directly, beside the lookups through AppConfig::string, so the test can
    // tell which keys it really holds.
    QFile resource(QStringLiteral(":/AppConfig.plist"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QVariantMap dict = AppConfig::dictionaryFrom(resource.readAll());
    for (const char *key :
         {AppConfig::chromeWebStoreURL, AppConfig::iPhoneAppStoreURL, AppConfig::relayURL,
          AppConfig::supportPageURL, AppConfig::privacyPolicyURL, AppConfig::updateFeedURL,
          AppConfig::updatePublicKey}) {
        // A key left out of the resource would also read as unset, so its presence is checked
        // apart from its value.
        EXPECT_TRUE(dict.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(AppConfig::string(QString::fromLatin1(key)), std::nullopt) << key;
    }
}

// parse returns the whole tree as one QVariant, or nothing when any value in it cannot be read.
TEST(PropertyList, ReadsNestedValues) {
    const std::optional<QVariant> root =
        PropertyList::parse(plist("<dict><key>a</key><array><integer>-7</integer><dict/><string>x "
                                  "&amp; y</string></array></dict>"));
    ASSERT_TRUE(root);
    const QVariantList list = root->toMap().value(QStringLiteral("a")).toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toLongLong(), -7);
    // The type is checked because toMap() on a variant of another type also gives an empty map,
    // which would hide a wrongly read empty dictionary.
    EXPECT_EQ(list[1].metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(list[2].toString(), QStringLiteral("x & y"));
    // One bad value fails the whole document: text inside an integer here, an unknown element in
    // the next line. The key is not just skipped.
    EXPECT_FALSE(PropertyList::parse(plist("<dict><key>a</key><integer>seven</integer></dict>")));
    EXPECT_FALSE(PropertyList::parse(plist("<dict><key>a</key><blob/></dict>")));
}

} // namespace
