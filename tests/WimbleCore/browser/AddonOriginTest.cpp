/*
 * Checks which browser add-ons may talk to the app, judged by the origin they present. The
 * identifier is first taken from a store link, then origins are compared with it, and last the
 * signing team decides whether an unknown Chrome add-on is let in at all. Origins are compared
 * strictly, while a Chrome origin with no identifier to compare against is refused in a signed
 * build.
 */
#include "WimbleCore/browser/AddonOrigin.h"

#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Both are 32 letters from a to p, the form of a Chrome extension identifier; the second is the
// first reversed, so it is equally well formed but doesn't match.
const QString id = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");
const QString other = QStringLiteral("ponmlkjihgfedcbaponmlkjihgfedcba");

} // namespace

TEST(AddonOrigin, ChromeIDFromStoreLink) {
    struct Case {
        std::optional<QString> link;
        std::optional<QString> id;
    };
    // The identifier must be a run of exactly 32 lower-case letters from a to p. One letter more,
    // capitals, or a placeholder gives no identifier, just as a null or absent link does.
    const Case cases[] = {
        {"https://chromewebstore.google.com/detail/quelp-ai-alerts/" + id + "?hl=en", id},
        {"https://chrome.google.com/webstore/detail/" + id, id},
        {"https://chromewebstore.google.com/detail/" + id + "a", std::nullopt}, // 33 letters
        {"https://chromewebstore.google.com/detail/" + id.toUpper(), std::nullopt},
        {"https://chromewebstore.google.com/detail/quelp/REPLACE_ME", std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
        // A longer run of a-to-p letters before the identifier hides it; another letter does not.
        {"https://x.test/a" + id, std::nullopt},
        {"https://x.test/z" + id + "z", id},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AddonOrigin::chromeID(c.link), c.id) << c.link.value_or("<none>").toStdString();
    }
}

TEST(AddonOrigin, Origins) {
    struct Case {
        QString origin;
        std::optional<QString> chromeID;
        bool anyChrome;
        bool allowed;
    };
    const QString chrome = QStringLiteral("chrome-extension://");
    // Trailing slashes are ignored, but any path after them is not, and the scheme and identifier
    // are case-sensitive. anyChrome lifts only the identifier check: web pages and Firefox add-ons
    // stay refused. A Safari origin is accepted on its scheme alone, whatever the other two
    // arguments are.
    const Case cases[] = {
        {chrome + id, id, false, true},
        {chrome + id + "/", id, false, true},
        {chrome + id + "///", id, false, true},
        {chrome + other, id, false, false},
        {chrome, id, false, false},
        {chrome + id + "/x", id, false, false},
        {chrome + id.toUpper(), id, false, false},
        {chrome + other, id, true, true},
        {chrome + other, std::nullopt, true, true},
        {"safari-web-extension://anything", id, false, true},
        {"safari-web-extension://", std::nullopt, false, true},
        {"Chrome-Extension://" + id, id, false, false},
        {"Safari-Web-Extension://x", id, true, false},
        {"", id, true, false},
        {"https://claude.ai", std::nullopt, true, false},
        {"moz-extension://" + id, id, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AddonOrigin::isAllowed(c.origin, c.chromeID, c.anyChrome), c.allowed)
            << c.origin.toStdString() << " any=" << c.anyChrome;
    }
}

TEST(AddonOrigin, SignedBuildWithoutChromeIDFailsClosedAndSaysWhyOnce) {
    QStringList lines;
    Log::setSink([&](const QString &line) { lines << line; });
    // The notice is logged once per process, so an earlier test that triggered it would leave this
    // one with no line to find.
    AddonOrigin::resetFailClosedNoticeForTests();
    EXPECT_FALSE(AddonOrigin::isAllowed("chrome-extension://" + id, std::nullopt, false));
    EXPECT_FALSE(AddonOrigin::isAllowedForTeam("chrome-extension://" + id, std::nullopt,
                                               QStringLiteral("TEAM123")));
    // Safari and web origins are decided without the notice.
    EXPECT_TRUE(AddonOrigin::isAllowedForTeam("safari-web-extension://x", std::nullopt, "TEAM123"));
    Log::setSink({});
    // Two Chrome origins were refused above, but only the first may log.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Quelp: refusing Chrome add-on origins"));
    EXPECT_TRUE(lines[0].contains("ChromeWebStoreURL"));

    // Without a signing team (absent or empty) any Chrome add-on is accepted.
    EXPECT_TRUE(AddonOrigin::isAllowedForTeam("chrome-extension://" + other, id, std::nullopt));
    // An empty team is treated like an absent one. With "TEAM123" the identifier must match, so
    // the same origin is refused on the next line.
    EXPECT_TRUE(AddonOrigin::isAllowedForTeam("chrome-extension://" + other, std::nullopt, ""));
    EXPECT_FALSE(AddonOrigin::isAllowedForTeam("chrome-extension://" + other, id, "TEAM123"));
}
