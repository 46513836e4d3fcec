/*
 * Pins the JSON in which phone records are stored and how strictly it is read back. Records go out
 * through toJson or listToJson and must come back equal, while hand-written text goes through
 * parsed into listFromJson, where one bad element makes the whole list unreadable. The last test
 * changes the local zone before reading, to show that stored times do not depend on it.
 */
#include "WimbleCore/phone/PhoneRecord.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonValue parsed(const char *json) {
    // Text that is not valid JSON ends up as an empty array here, not as an error.
    return QJsonDocument::fromJson(json).array();
}

TEST(PhoneRecord, StoredForm) {
    PhoneRecord phone{"AAECAwQFBgcICQoLDA0ODw",
                      QByteArray(32, '\x01'),
                      QUrl("https://relay.example.com/"),
                      "Mac",
                      QDateTime::fromString("2026-01-31T17:04:09Z", Qt::ISODate),
                      std::nullopt,
                      std::nullopt};
    const QJsonObject json = phone.toJson();
    // The name and prefs are unset, so their keys are left out rather than written as null.
    EXPECT_EQ(json.keys(), (QStringList{"createdAt", "macName", "pairingID", "relay", "secret"}));
    // Padded base64: 32 bytes make 11 groups of 4 characters.
    EXPECT_EQ(json.value("secret").toString().size(), 44);
    EXPECT_EQ(json.value("createdAt").toString(), "2026-01-31T17:04:09Z");
    EXPECT_EQ(PhoneRecord::fromJson(json), phone);
    phone.name = "Pixel";
    phone.prefs = PhonePrefs();
    // With the optional parts set, and the same record twice: equal records are kept, not merged.
    EXPECT_EQ(PhoneRecord::listFromJson(PhoneRecord::listToJson({phone, phone})),
              (QList<PhoneRecord>{phone, phone}));
}

TEST(PhoneRecord, TheListFailsAsAWhole) {
    // The closing brace is missing on purpose, so that a case can add fields before the object is
    // closed.
    const char *good =
        R"({"pairingID":"p","secret":"AQ==","relay":"https://r.example","macName":"M","createdAt":"2026-01-31T17:04:09Z")";
    // The first element is always good and only the second gets the extra fields, so a refusal
    // shows that one bad element is enough.
    auto list = [&](const std::string &extra) {
        return PhoneRecord::listFromJson(
            parsed(("[" + std::string(good) + "}," + good + extra + "}]").c_str()));
    };
    ASSERT_TRUE(list(""));
    // An explicit null reads like an absent key.
    EXPECT_EQ(list(R"(,"name":null,"prefs":null)")->size(), 2);
    EXPECT_FALSE(list(R"(,"name":3)"));
    EXPECT_FALSE(list(R"(,"prefs":{"finished":true})"));
    EXPECT_FALSE(PhoneRecord::listFromJson(parsed(R"([{"pairingID":"p"}])")));
    // A time with a fraction of a second is refused, even though it is a valid ISO date.
    EXPECT_FALSE(PhoneRecord::listFromJson(parsed(
        R"([{"pairingID":"p","secret":"AQ==","relay":"https://r.example","macName":"M","createdAt":"2026-01-31T17:04:09.5Z"}])")));
    EXPECT_FALSE(PhoneRecord::listFromJson(QJsonObject()));
}

// One phone paired in the hour the clock springs forward where this computer is: its time is
// UTC, and the whole list still reads.
TEST(PhoneRecord, ATimeInTheHourTheLocalClockSkipsReads) {
    // Must stand before the reading, which would otherwise run in the zone of the machine.
    const LocalZone berlin("Europe/Berlin");
    ASSERT_TRUE(LocalZone::springsForwardOn20250330());
    // In Berlin the clock jumps from 02:00 to 03:00 that night, so 02:30 does not exist there as a
    // local time. The second record, at 00:30, lies outside the gap.
    const auto list = PhoneRecord::listFromJson(parsed(
        R"([{"pairingID":"p","secret":"AQ==","relay":"https://r.example","macName":"M","createdAt":"2025-03-30T02:30:00Z"},)"
        R"({"pairingID":"q","secret":"AQ==","relay":"https://r.example","macName":"M","createdAt":"2025-03-30T00:30:00Z"}])"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).createdAt, QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::UTC));
    EXPECT_EQ(list->at(1).createdAt, QDateTime(QDate(2025, 3, 30), QTime(0, 30), Qt::UTC));
    EXPECT_EQ(PhoneRecord::listToJson(*list)[0].toObject().value("createdAt").toString(),
              "2025-03-30T02:30:00Z");
}

} // namespace
