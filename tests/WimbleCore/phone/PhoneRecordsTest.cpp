/*
 * Covers what a phone wants to hear, the alerts sent to it and the topics it subscribes to. The
 * helpers utc and quiet build fixed moments and quiet hours for wants, which decides whether a
 * kind of alert passes at a moment. Preferences and alerts are then taken through JSON and back,
 * alerts also through sealed and open with derived keys. Topics drawn by newTopic are held to
 * isEasyToType, whose own rules are checked on fixed topics afterwards.
 */
#include "WimbleCore/phone/PhoneAlert.h"
#include "WimbleCore/phone/PhoneComingSoon.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "WimbleCore/phone/PhonePrefs.h"
#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

QDateTime utc(const char *text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Start and end are minutes after midnight on the clock of the zone: 1320 is 22:00 and 420 is
// 07:00. The kind switches keep their defaults.
PhonePrefs quiet(int start, int end, const char *zone = "UTC") {
    PhonePrefs prefs;
    prefs.quietHoursOn = true;
    prefs.quietStart = start;
    prefs.quietEnd = end;
    prefs.timeZone = QString::fromLatin1(zone);
    return prefs;
}

TEST(PhonePrefs, DefaultsWantEverythingAtAnyHour) {
    const PhonePrefs prefs;
    EXPECT_EQ(prefs.timeZone, QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    // A kind that has no switch, such as "other", passes as well.
    for (const char *kind : {"done", "needs_you", "test", "other"})
        for (const char *at :
             {"2026-01-01T00:00:00Z", "2026-01-01T23:30:00Z", "2026-06-01T03:00:00Z"})
            EXPECT_TRUE(prefs.wants(kind, utc(at))) << kind << " " << at;
}

TEST(PhonePrefs, QuietHoursOnThePhonesOwnClock) {
    struct Case {
        int start, end;
        const char *at;
        bool wanted;
    };
    // The start minute is quiet and the end minute is not: with 1320 to 420, 22:00 is refused and
    // 07:00 passes. A start later than the end runs over midnight, and an equal start and end mean
    // no quiet time at all, not a whole day.
    const Case cases[] = {
        {1320, 420, "2026-03-02T21:59:00Z", true},  {1320, 420, "2026-03-02T22:00:00Z", false},
        {1320, 420, "2026-03-02T23:30:00Z", false}, {1320, 420, "2026-03-03T00:00:00Z", false},
        {1320, 420, "2026-03-03T06:59:00Z", false}, {1320, 420, "2026-03-03T07:00:00Z", true},
        {600, 720, "2026-03-02T09:59:00Z", true},   {600, 720, "2026-03-02T10:00:00Z", false},
        {600, 720, "2026-03-02T11:59:00Z", false},  {600, 720, "2026-03-02T12:00:00Z", true},
        {480, 480, "2026-03-02T08:00:00Z", true},   {480, 480, "2026-03-02T03:17:00Z", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quiet(c.start, c.end).wants("needs_you", utc(c.at)), c.wanted)
            << c.start << "-" << c.end << " " << c.at;

    // 13:00 UTC is 22:00 in Tokyo and 08:00 (or 09:00) in New York.
    const QDateTime at = utc("2026-03-02T13:00:00Z");
    // In Tokyo this is exactly the first quiet minute.
    EXPECT_FALSE(quiet(1320, 420, "Asia/Tokyo").wants("done", at));
    EXPECT_TRUE(quiet(1320, 420, "America/New_York").wants("done", at));
    // A zone that names nothing falls back to this computer's zone.
    const QString own = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // Several moments, since two different zones could agree on a single one by chance. The
    // expected answer comes from the zone of this machine, so the test holds wherever it runs.
    for (const char *when :
         {"2026-03-02T13:00:00Z", "2026-03-02T23:00:00Z", "2026-03-03T05:00:00Z"})
        EXPECT_EQ(quiet(1320, 420, "Nowhere/Atlantis").wants("done", utc(when)),
                  quiet(1320, 420, own.toUtf8().constData()).wants("done", utc(when)));
}

TEST(PhonePrefs, KindSwitchesAndTheTestKind) {
    // Quiet from 00:00 to 23:59 with both kinds switched off: noon is refused twice over, yet a
    // test alert still passes.
    PhonePrefs prefs = quiet(0, 1439);
    prefs.finished = false;
    prefs.waiting = false;
    EXPECT_TRUE(prefs.wants("test", utc("2026-03-02T12:00:00Z")));
    // With quiet hours out of the way, the refusals below can only come from the switches:
    // finished governs "done" and waiting governs "needs_you".
    prefs.quietHoursOn = false;
    EXPECT_FALSE(prefs.wants("done", utc("2026-03-02T12:00:00Z")));
    EXPECT_FALSE(prefs.wants("needs_you", utc("2026-03-02T12:00:00Z")));
    EXPECT_TRUE(prefs.wants("usage", utc("2026-03-02T12:00:00Z")));
}

TEST(PhonePrefs, JsonFormAndDerivedChoices) {
    auto decode = [](const char *json) { return PhonePrefs::fromJsonBytes(QByteArray(json)); };
    // Left without its closing brace so that cases can append keys. These six keys are required;
    // playful and sound are optional.
    const char *base =
        R"({"finished":true,"waiting":false,"quietHoursOn":true,"quietStart":60,"quietEnd":120,"timeZone":"Europe/Paris")";
    const auto plain = decode((std::string(base) + "}").c_str());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->waiting);
    EXPECT_EQ(plain->quietEnd, 120);
    // The stored choice is unset, while isPlayful answers true for unset. The default sound
    // follows that answer: frog when playful, standard when not.
    EXPECT_FALSE(plain->playful);
    EXPECT_TRUE(plain->isPlayful());
    EXPECT_EQ(plain->soundChoice(), "frog");
    EXPECT_EQ(decode((std::string(base) + R"(,"playful":false})").c_str())->soundChoice(),
              "standard");
    // A sound that was chosen wins over the one derived from playful.
    EXPECT_EQ(
        decode((std::string(base) + R"(,"playful":false,"sound":"chime"})").c_str())->soundChoice(),
        "chime");
    // A null counts as unset and an unknown key is ignored, so the result equals the plain form.
    EXPECT_EQ(decode((std::string(base) + R"(,"playful":null,"extra":1})").c_str()), plain);
    EXPECT_FALSE(decode(
        R"({"finished":true,"waiting":true,"quietHoursOn":false,"quietStart":1,"quietEnd":2})"));
    EXPECT_FALSE(decode((std::string(base) + R"(,"playful":"no"})").c_str()));
    // No conversion between types: a 1 is not taken for true, and below a fraction is not rounded
    // to a minute.
    EXPECT_FALSE(decode(
        R"({"finished":1,"waiting":true,"quietHoursOn":false,"quietStart":1,"quietEnd":2,"timeZone":"UTC"})"));
    EXPECT_FALSE(decode(
        R"({"finished":true,"waiting":true,"quietHoursOn":false,"quietStart":1.5,"quietEnd":2,"timeZone":"UTC"})"));

    PhonePrefs chosen = *plain;
    chosen.playful = true;
    chosen.sound = "none";
    EXPECT_EQ(PhonePrefs::fromJson(chosen.toJson()), chosen);
    // An unset choice is not written out, so reading it back leaves it unset instead of fixing the
    // default of today.
    EXPECT_FALSE(plain->toJson().contains("playful"));
}

TEST(PhoneAlert, JsonCarriesTheTimeAsSeconds) {
    // The 125 milliseconds are an eighth of a second, which a double holds exactly, so the
    // comparison after the round trip can be strict.
    const PhoneAlert alert{"T", "B", "claude", "needs_you",
                           QDateTime::fromMSecsSinceEpoch(1767225600125, Qt::UTC)};
    const QJsonObject json = alert.toJson();
    ASSERT_TRUE(json.value("sentAt").isDouble());
    EXPECT_DOUBLE_EQ(json.value("sentAt").toDouble(), 1767225600.125);
    EXPECT_EQ(PhoneAlert::fromJson(json), alert);

    const RelayCrypto::Keys keys = RelayCrypto::keys(RelayCrypto::randomBytes(32), "id");
    EXPECT_EQ(PhoneAlert::open(*alert.sealed(keys), keys), alert);
    // The same id with another secret gives other keys, and the box does not open.
    EXPECT_FALSE(PhoneAlert::open(*alert.sealed(keys),
                                  RelayCrypto::keys(RelayCrypto::randomBytes(32), "id")));
    QJsonObject missing = json;
    missing.remove("kind");
    EXPECT_FALSE(PhoneAlert::fromJson(missing));
    QJsonObject textDate = json;
    // The time is accepted only as a number, not as a date in text.
    textDate["sentAt"] = "2026-01-01T00:00:00Z";
    EXPECT_FALSE(PhoneAlert::fromJson(textDate));
}

TEST(PhoneLink, NewTopicsAreEasyToType) {
    // The size and both ends pin the word list. Taking a word out would also make isEasyToType
    // refuse topics already drawn with it.
    EXPECT_EQ(PhoneLink::words().size(), 272);
    EXPECT_EQ(PhoneLink::words().first(), "acorn");
    EXPECT_EQ(PhoneLink::words().last(), "brave");
    // Topics are random, so many are drawn. Each is four words and a number that keeps its leading
    // zeros, as in 0007, which the length check on the last part needs.
    for (int i = 0; i < 300; ++i) {
        const QString topic = PhoneLink::newTopic();
        const QStringList parts = topic.split('-');
        ASSERT_EQ(parts.size(), 5) << topic.toStdString();
        EXPECT_EQ(parts[4].size(), 4);
        EXPECT_TRUE(PhoneLink::isEasyToType(topic)) << topic.toStdString();
    }
    // The bounded draw reaches every value of a small range.
    QSet<quint32> seen;
    // With even draws, the chance of missing one of the seven values is about 7 times (6/7) to the
    // power of 400, too small to ever show.
    for (int i = 0; i < 400; ++i)
        seen.insert(PhoneLink::secureIndex(7));
    EXPECT_EQ(seen.size(), 7);
    // The bound itself is never drawn: 7 gives 0 to 6.
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 6u);
}

TEST(PhoneLink, EasyToTypeRules) {
    // Empty parts from stray hyphens are skipped, and digits of another script count as digits.
    // There must be four words from the list, in lower case, and exactly four digits.
    const std::pair<QString, bool> cases[] = {
        {"maple-otter-cozy-bread-0427", true},    {"maple-otter-cozy-bread-0007", true},
        {"-maple--otter-cozy-bread-0427-", true}, {"maple-otter-cozy-bread-٠٤٢٧", true},
        {"maple-otter-cozy-bread-042", false},    {"maple-otter-cozy-bread-04271", false},
        {"maple-otter-cozy-robot-0427", false},   {"Maple-otter-cozy-bread-0427", false},
        {"maple-otter-cozy-0427", false},         {"maple-otter-cozy-bread-04a7", false},
    };
    for (const auto &[topic, easy] : cases)
        EXPECT_EQ(PhoneLink::isEasyToType(topic), easy) << topic.toStdString();
}

TEST(PhoneLink, SubscribeLinkAndTexts) {
    // The space in the display name is written as a plus sign here, unlike the %20 in pairing
    // links.
    EXPECT_EQ(PhoneLink::appLink("maple-otter-cozy-bread-0427"),
              "ntfy://" + PhoneLink::ntfyHost() + "/maple-otter-cozy-bread-0427?display=AI+Wimble");
    EXPECT_TRUE(PhoneLink::ntfyServerURL().startsWith("https://"));
    EXPECT_TRUE(PhoneLink::iPhoneAppStoreURL().startsWith("https://apps.apple.com/"));
    // Only the first nine characters are compared, enough to tell the two texts apart while
    // leaving the rest free to change.
    EXPECT_EQ(PhoneComingSoon::text(true).left(9), "My iPhone");
    EXPECT_EQ(PhoneComingSoon::text(false).left(9), "The Quelp");
}

} // namespace
