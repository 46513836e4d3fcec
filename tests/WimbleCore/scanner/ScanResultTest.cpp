#include "WimbleCore/scanner/ScanResult.h"

#include <gtest/gtest.h>

namespace {

Finding at(FindingKind kind, quint64 location, quint64 length) {
    return {kind, {location, length}};
}

} // namespace

TEST(FindingKind, RawValuesLabelsAndOrder) {
    const QList<FindingKind> &all = FindingKinds::allCases();
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all.first(), FindingKind::ssn);
    EXPECT_EQ(all.last(), FindingKind::customWord);
    for (const FindingKind kind : all)
        EXPECT_EQ(FindingKinds::fromRawValue(FindingKinds::rawValue(kind)), kind);
    EXPECT_EQ(FindingKinds::fromRawValue("credit_card"), FindingKind::creditCard);
    EXPECT_EQ(FindingKinds::fromRawValue("creditCard"), std::nullopt);
    EXPECT_EQ(FindingKinds::label(FindingKind::insuranceID), "Health insurance member ID");
    EXPECT_EQ(FindingKinds::replacement(FindingKind::medicalRecord),
              "[medical record number removed]");
    EXPECT_EQ(FindingKinds::label(FindingKind::customWord), "A word you asked me to watch for");
}

TEST(ScanResult, EmptyResultIsCleanAndUnchanged) {
    const ScanResult result{QStringLiteral("nothing here"), {}};
    EXPECT_TRUE(result.isClean());
    EXPECT_TRUE(result.summary().isEmpty());
    EXPECT_EQ(result.redactedText(), "nothing here");
}

TEST(ScanResult, IncompleteScanIsNeverClean) {
    ScanResult result{QStringLiteral("text"), {}};
    result.incomplete = true;
    EXPECT_FALSE(result.isClean());
}

TEST(ScanResult, SummaryFollowsKindOrderNotTextOrder) {
    const ScanResult result{QStringLiteral("x"),
                            {at(FindingKind::emailList, 0, 1), at(FindingKind::creditCard, 2, 1),
                             at(FindingKind::creditCard, 4, 1), at(FindingKind::emailList, 6, 1),
                             at(FindingKind::creditCard, 8, 1)}};
    const QList<ScanResult::KindCount> expected{{FindingKind::creditCard, 3},
                                                {FindingKind::emailList, 2}};
    EXPECT_EQ(result.summary(), expected);
}

TEST(ScanResult, RedactionReplacesEachFindingInPlace) {
    // Adjacent findings, two of one kind, and a place after an emoji (two UTF-16 units).
    const QString text = QStringLiteral("\U0001F438 pw: abcd1234 x");
    // 🐸=0..1, ' '=2, "pw:"=3..5, ' '=6, "abcd"=7..10, "1234"=11..14
    const ScanResult result{text,
                            {at(FindingKind::password, 7, 4), at(FindingKind::password, 11, 4)}};
    EXPECT_EQ(result.redactedText(),
              QStringLiteral("\U0001F438 pw: [password removed][password removed] x"));

    const ScanResult word{QStringLiteral("tell Acme now"), {at(FindingKind::customWord, 5, 4)}};
    EXPECT_EQ(word.redactedText(), "tell [removed] now");
}
