// Internet date-time text read as the moment it names, in every local time zone: across the
// night in Berlin when the clock springs from 02:00 to 03:00 (2025-03-30, 01:00 UTC) and the
// one when it falls back (2025-10-26, 01:00 UTC).
#include "WimbleCore/base/InternetDate.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(InternetDate, UtcTextReadsAsUtcAcrossBerlinsClockChanges) {
    const LocalZone berlin("Europe/Berlin");
    ASSERT_TRUE(LocalZone::springsForwardOn20250330()) << "the zone did not take effect";
    const struct {
        const char *text;
        QDateTime moment;
    } cases[] = {
        {"2025-03-30T00:59:59Z", utc(2025, 3, 30, 0, 59, 59)}, // 01:59:59 local, the last of CET
        {"2025-03-30T01:00:00Z", utc(2025, 3, 30, 1, 0)},      // 03:00 local
        {"2025-03-30T01:30:00Z", utc(2025, 3, 30, 1, 30)},
        {"2025-03-30T02:00:00Z", utc(2025, 3, 30, 2, 0)}, // 02:00-02:59 name no local time
        {"2025-03-30T02:30:00Z", utc(2025, 3, 30, 2, 30)},
        {"2025-03-30T02:59:59Z", utc(2025, 3, 30, 2, 59, 59)},
        {"2025-10-26T00:30:00Z", utc(2025, 10, 26, 0, 30)}, // 02:30 local, the first time
        {"2025-10-26T01:30:00Z", utc(2025, 10, 26, 1, 30)}, // 02:30 local, the second time
        {"2025-10-26T02:30:00Z", utc(2025, 10, 26, 2, 30)},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const std::optional<QDateTime> read = InternetDate::fromUtcText(text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(read->toMSecsSinceEpoch(), c.moment.toMSecsSinceEpoch()) << c.text;
        EXPECT_EQ(read->timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(InternetDate::fromText(text), read) << c.text;
        EXPECT_EQ(InternetDate::text(*read), text) << c.text;
        // A local time written out names the same moment.
        EXPECT_EQ(InternetDate::text(read->toLocalTime()), text) << c.text;
    }
}

TEST(InternetDate, OffsetsNameTheirMomentAndTheStrictFormWantsZ) {
    const LocalZone berlin("Europe/Berlin");
    const QDateTime moment = utc(2025, 3, 30, 1, 30);
    for (const char *text : {"2025-03-30T03:30:00+02:00", "2025-03-30T02:30:00+0100",
                             "2025-03-29T22:30:00-03:00", "2025-03-30t01:30:00z"}) {
        EXPECT_EQ(InternetDate::fromText(QString::fromLatin1(text)), moment) << text;
        EXPECT_EQ(InternetDate::fromUtcText(QString::fromLatin1(text)), std::nullopt) << text;
    }
    for (const char *text :
         {"2025-03-30T02:30:00", "2025-03-30T02:30:00.5Z", "2025-03-30 02:30:00Z",
          "2025-02-30T02:30:00Z", "2025-03-30T24:00:00Z", "2025-03-30T02:30:00+24:00",
          "2025-03-30T02:30:00+01:60", "25-03-30T02:30:00Z", ""}) {
        EXPECT_EQ(InternetDate::fromText(QString::fromLatin1(text)), std::nullopt) << text;
        EXPECT_EQ(InternetDate::fromUtcText(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

} // namespace
