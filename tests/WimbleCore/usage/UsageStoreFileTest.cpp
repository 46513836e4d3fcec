/*
 * These tests pin the stored text format through the store's static functions, with no file
 * written. envelope() builds stored bytes by hand, so decode is checked against text that encode
 * did not produce, including older and altered forms. A change that breaks one of them may make
 * existing counts files unreadable.
 */
#include "tests/WimbleCore/usage/UsageStoreFixture.h"

#include "WimbleCore/usage/UsageDate.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

using FileTest = UsageStoreFixture;

namespace {

QByteArray envelope(const QString &recordsText, const QString &checksum,
                    const QString &extra = {}) {
    // The records go in as a string, not as a nested object, so the checksum covers their exact
    // characters.
    QJsonObject object{{"format", 2}, {"checksum", checksum}, {"records", recordsText}};
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!extra.isEmpty())
        bytes.insert(1, extra.toUtf8() + ',');
    return bytes;
}

} // namespace

TEST_F(FileTest, ChecksumIsLowerCaseSha256) {
    EXPECT_EQ(UsageStore::checksum("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const QString text = R"({"claude":{"messages":[1],"observations":[]}})";
    EXPECT_TRUE(UsageStore::decode(envelope(text, UsageStore::checksum(text))));
    // The comparison is case-sensitive: the same digest in capitals is refused.
    EXPECT_FALSE(UsageStore::decode(envelope(text, UsageStore::checksum(text).toUpper())));
    QString changed = text;
    changed.replace("[1]", "[2]");
    EXPECT_FALSE(UsageStore::decode(envelope(changed, UsageStore::checksum(text))));
}

TEST_F(FileTest, EncodeDecodeRoundTripAndReset) {
    UsageStore::Records recs = records(3);
    recs[UsageServiceID::gemini].observations = {
        LimitObservation(clock.addMSecs(-1500), LimitScope::weekly, 4, 30)};
    const QByteArray bytes = UsageStore::encode(recs, false);
    // The reset member is left out when false, and decode reads its absence as false.
    EXPECT_FALSE(bytes.contains("reset"));
    const auto decoded = UsageStore::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->records, recs);
    EXPECT_FALSE(decoded->reset);

    const QByteArray empty = UsageStore::encode({}, true);
    const QJsonObject object = QJsonDocument::fromJson(empty).object();
    EXPECT_EQ(object.value("records").toString(), "{}");
    EXPECT_EQ(object.value("format").toInt(), 2);
    EXPECT_TRUE(UsageStore::decode(empty)->reset);
}

TEST_F(FileTest, OlderFormsAndOtherFormats) {
    const QString text = R"({"claude":{"messages":[5]},"copilot":{"messages":[6]}})";
    // Bare records without an envelope or checksum are accepted. The unknown service is dropped,
    // and missing observations are no error.
    const auto bare = UsageStore::decode(text.toUtf8());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->reset);
    EXPECT_EQ(bare->records.keys(), QList<UsageServiceID>{UsageServiceID::claude});

    const QString sum = UsageStore::checksum(text);
    // Another format number alone does not make the file invalid, as long as the checksum fits.
    EXPECT_TRUE(UsageStore::decode(envelope(text, sum).replace("\"format\":2", "\"format\":7")));
    EXPECT_FALSE(UsageStore::decode(envelope(text, sum, R"("reset":false)"))->reset);
    EXPECT_TRUE(UsageStore::decode(envelope(text, sum, R"("reset":true)"))->reset);

    // An unknown service is still checked for shape: a string in place of its message list rejects
    // the whole text, even though the Claude part is good.
    const QString badUnknown = R"({"claude":{"messages":[5]},"copilot":{"messages":"x"}})";
    EXPECT_FALSE(UsageStore::decode(envelope(badUnknown, UsageStore::checksum(badUnknown))));
}

TEST_F(FileTest, Emptiness) {
    EXPECT_TRUE(UsageStore::isEmpty({}));
    ServiceUsageRecord windowOnly;
    windowOnly.windowStart = clock;
    // A window start without messages or observations does not count as content.
    EXPECT_TRUE(UsageStore::isEmpty({{UsageServiceID::claude, windowOnly}}));
    EXPECT_FALSE(UsageStore::isEmpty(records(1)));
}

TEST_F(FileTest, MillisecondIdentityAndOrderKey) {
    EXPECT_EQ(UsageStore::ms(UsageDate::fromMSecs(1234)), 1234);
    EXPECT_EQ(UsageStore::ms(UsageDate::distantPast()), -62135596800000LL);
    // The key begins at the first dash, so the folder and the word before the stamp do not affect
    // the order by time.
    EXPECT_EQ(UsageStore::order("/x/recent-20260310-120000-000.json"), "-20260310-120000-000.json");
    EXPECT_EQ(UsageStore::order("/x/plain.json"), "");
}
