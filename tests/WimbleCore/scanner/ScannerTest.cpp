#include "WimbleCore/scanner/PatternMatcher.h"
#include "WimbleCore/scanner/SensitiveScanner.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <random>

void PrintTo(const TextRange &range, std::ostream *os) {
    *os << "[" << range.location << "+" << range.length << "]";
}

namespace {

QString covered(const ScanResult &result, int index) {
    const Finding &f = result.findings.at(index);
    return result.text.mid(static_cast<qsizetype>(f.range.location),
                           static_cast<qsizetype>(f.range.length));
}

QString emails(int from, int to, const QString &separator = QStringLiteral(", ")) {
    QStringList list;
    for (int i = from; i < to; ++i)
        list.append(QStringLiteral("user%1@example.org").arg(i));
    return list.join(separator);
}

} // namespace

TEST(SensitiveScanner, KeywordRulesReportTheValueOnly) {
    const ScanResult ssn = SensitiveScanner::scan(QStringLiteral("ssn: 123456789"));
    EXPECT_EQ(ssn.redactedText(), "ssn: [SSN removed]");

    const ScanResult password = SensitiveScanner::scan(QStringLiteral("password: hunter22!"));
    EXPECT_EQ(password.redactedText(), "password: [password removed]");
}

TEST(SensitiveScanner, LoneSurrogatesDoNotHideFindings) {
    // Unpaired halves anywhere, before and after the number: still scanned, places kept, and the
    // result holds the text exactly as given.
    QString text = QStringLiteral("x") + QChar(0xDC00) + QStringLiteral(" My SSN is 123-45-6789 ") +
                   QChar(0xD800);
    const ScanResult result = SensitiveScanner::scan(text, {QStringLiteral("SSN")});
    ASSERT_EQ(result.findings.size(), 2);
    EXPECT_EQ(covered(result, 0), "SSN");
    EXPECT_EQ(result.findings[1].kind, FindingKind::ssn);
    EXPECT_EQ(result.findings[1].range.location, 13u);
    EXPECT_EQ(covered(result, 1), "123-45-6789");
    EXPECT_EQ(result.text, text);
    EXPECT_FALSE(result.incomplete);
}

TEST(PatternMatcher, ReplacesOnlyUnpairedSurrogatesOneForOne) {
    const QString frog = QStringLiteral("\U0001F438");
    const QString text = QChar(0xDC01) + frog + QChar(0xD801) + QStringLiteral("a") + QChar(0xD802);
    const QString clean = PatternMatcher::withoutLoneSurrogates(text);
    EXPECT_EQ(clean, QChar(QChar::ReplacementCharacter) + frog +
                         QChar(QChar::ReplacementCharacter) + QStringLiteral("a") +
                         QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(PatternMatcher::withoutLoneSurrogates(frog), frog);
}

TEST(PatternMatcher, AnEngineErrorIsNotNoMatch) {
    // Backtracking over two million alternatives exhausts the JIT stack: the engine gives up,
    // and that must read as an error, never as "nothing found".
    const QRegularExpression heavy = PatternMatcher::compile(QStringLiteral("(?:a|b)*c"), false);
    const QString text(2'000'000, u'a');
    int matches = 0;
    EXPECT_FALSE(PatternMatcher::forEachMatch(heavy, text,
                                              [&](const QRegularExpressionMatch &) { ++matches; }));
    EXPECT_EQ(matches, 0);

    const QRegularExpression light = PatternMatcher::compile(QStringLiteral("a+c"), false);
    EXPECT_TRUE(PatternMatcher::forEachMatch(light, text, [](const QRegularExpressionMatch &) {}));
}

TEST(SensitiveScanner, PrivateKeyBeginLines) {
    const QString begin = QStringLiteral("-----BEGIN PRIVATE KEY-----");
    // Begin lines without an end line: each is a finding of its own.
    const ScanResult lone = SensitiveScanner::scan(begin + "\nabc\n" + begin + "\n" + begin);
    ASSERT_EQ(lone.findings.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(covered(lone, i), begin);

    // A begin line followed by another and then an end line: one block to the nearest end.
    const QString block = begin + "\nabc\n" + begin + "\nxyz\n-----END PRIVATE KEY-----";
    const ScanResult one = SensitiveScanner::scan(block + "\n-----END PRIVATE KEY-----");
    ASSERT_EQ(one.findings.size(), 1);
    EXPECT_EQ(covered(one, 0), block);
}

TEST(SensitiveScanner, ListsCountDistinctEntries) {
    // Nine different addresses are not a list; the tenth makes one, and every occurrence, a
    // repeat included, is reported.
    EXPECT_TRUE(SensitiveScanner::scan(emails(0, 9)).isClean());
    const ScanResult ten = SensitiveScanner::scan(emails(0, 10) + ", user3@example.org");
    EXPECT_EQ(ten.findings.size(), 11);

    // A match inside a place an earlier rule took counts towards the list but is not reported
    // again.
    const ScanResult taken =
        SensitiveScanner::scan(emails(0, 9) + QStringLiteral("\npassword: user9@example.org"));
    ASSERT_EQ(taken.summary().size(), 2);
    EXPECT_EQ(taken.summary()[0], (ScanResult::KindCount{FindingKind::password, 1}));
    EXPECT_EQ(taken.summary()[1], (ScanResult::KindCount{FindingKind::emailList, 9}));

    // Phone numbers that differ only in blanks are one entry.
    QStringList phones;
    for (int i = 0; i < 8; ++i)
        phones.append(QStringLiteral("(555) 301-%1").arg(i, 4, 10, QChar(u'0')));
    phones.append(QStringLiteral("(555) 399-1234"));
    phones.append(QStringLiteral("(555)399-1234"));
    EXPECT_TRUE(SensitiveScanner::scan(phones.join(u'\n')).isClean());
    phones.append(QStringLiteral("(555) 388-1234"));
    EXPECT_EQ(SensitiveScanner::scan(phones.join(u'\n')).findings.size(), 11);
}

TEST(SensitiveScanner, CustomWordsAreLiteralAndBounded) {
    const ScanResult literal =
        SensitiveScanner::scan(QStringLiteral("see (a+)+$ and aaaa"), {QStringLiteral("(a+)+$")});
    ASSERT_EQ(literal.findings.size(), 1);
    EXPECT_EQ(covered(literal, 0), "(a+)+$");

    // Case is ignored beyond ASCII too.
    const ScanResult accented =
        SensitiveScanner::scan(QStringLiteral("an MÜLLER file"), {QStringLiteral("Müller")});
    ASSERT_EQ(accented.findings.size(), 1);
    EXPECT_EQ(covered(accented, 0), "MÜLLER");

    // Blank words do not count towards the bound; the hundredth real word is used, the next is
    // not, and a word over the length bound is ignored.
    QStringList words{QStringLiteral("  "), QString(101, u'q')};
    for (int i = 1; i <= 101; ++i)
        words.append(QStringLiteral("word%1x").arg(i));
    const ScanResult bounded = SensitiveScanner::scan(
        QStringLiteral("word1x word100x word101x ") + QString(101, u'q'), words);
    ASSERT_EQ(bounded.findings.size(), 2);
    EXPECT_EQ(covered(bounded, 0), "word1x");
    EXPECT_EQ(covered(bounded, 1), "word100x");
}

// What a scan takes of the user's words, and what it does not take and why: the same choice
// the scan makes, so that what the user is told matches what is looked for.
TEST(SensitiveScanner, SaysWhichCustomWordsAreNotTakenAndWhy) {
    using Reason = SensitiveScanner::DroppedWord::Reason;
    const QString longest(100, u'l');
    const QString tooLong(101, u't');
    QStringList words{QStringLiteral("  Acme  "), QStringLiteral(" "), tooLong, longest};
    for (int i = 3; i <= 100; ++i)
        words << QStringLiteral("w%1").arg(i);
    words << QStringLiteral(" w101 ") << QString(150, u'x') << QStringLiteral("w102");
    // 0: Acme, 1: blank, 2: too long, 3: the longest allowed, 4..101: w3..w100 (the 100th word
    // taken is w100), then w101, a long one and w102.
    const SensitiveScanner::CustomWords chosen = SensitiveScanner::takeCustomWords(words);
    ASSERT_EQ(chosen.taken.size(), 100);
    EXPECT_EQ(chosen.taken.first(), QStringLiteral("Acme"));
    EXPECT_EQ(chosen.taken.at(1), longest);
    EXPECT_EQ(chosen.taken.last(), QStringLiteral("w100"));
    const QList<SensitiveScanner::DroppedWord> expected{
        {2, tooLong, Reason::tooLong},
        {102, QStringLiteral("w101"), Reason::pastTheBound},
        {103, QString(150, u'x'), Reason::tooLong},
        {104, QStringLiteral("w102"), Reason::pastTheBound},
    };
    EXPECT_EQ(chosen.dropped, expected);

    // The scan looks for exactly the words taken.
    const ScanResult result =
        SensitiveScanner::scan(QStringLiteral("acme w100 w101 w102 ") + tooLong, words);
    QStringList found;
    for (int i = 0; i < static_cast<int>(result.findings.size()); ++i)
        found << covered(result, i);
    EXPECT_EQ(found, (QStringList{"acme", "w100"}));

    EXPECT_TRUE(
        SensitiveScanner::takeCustomWords({QStringLiteral("a"), QString()}).dropped.isEmpty());
}

TEST(SensitiveScanner, UnicodeDigitsAndBoundaries) {
    // \d is any decimal digit: an SSN in Arabic-Indic digits is found; a card number glued to
    // letters of another script is not (no word boundary).
    const ScanResult arabic = SensitiveScanner::scan(QStringLiteral("SSN ١٢٣-٤٥-٦٧٨٩"));
    ASSERT_EQ(arabic.findings.size(), 1);
    EXPECT_EQ(arabic.findings[0].kind, FindingKind::ssn);
    EXPECT_TRUE(SensitiveScanner::scan(QStringLiteral("код4111111111111111")).isClean());
}

TEST(SensitiveScannerChecks, ValueChecks) {
    using namespace SensitiveScanner;
    EXPECT_TRUE(abaChecksumOK(QStringLiteral("123123123")));  // sum 60
    EXPECT_FALSE(abaChecksumOK(QStringLiteral("123456789"))); // sum 159
    EXPECT_FALSE(abaChecksumOK(QStringLiteral("000000000"))); // sum 0
    EXPECT_FALSE(abaChecksumOK(QStringLiteral("12312312")));

    EXPECT_TRUE(ibanOK(QStringLiteral("GB82 WEST 1234 5698 7654 32")));
    EXPECT_TRUE(ibanOK(QStringLiteral("DE89370400440532013000")));
    EXPECT_FALSE(ibanOK(QStringLiteral("GB82 WEST 1234 5698 7654 33")));
    EXPECT_FALSE(ibanOK(QStringLiteral("GB82-WEST-1234-5698-7654-32"))); // only blanks go
    EXPECT_FALSE(ibanOK(QStringLiteral("GB82 WEST 12")));

    EXPECT_TRUE(cardOK(QStringLiteral("4111 1111 1111 1111")));
    EXPECT_FALSE(cardOK(QStringLiteral("4111 1111 1111 1112")));
    EXPECT_FALSE(cardOK(QStringLiteral("6666666666666")));       // all equal
    EXPECT_FALSE(cardOK(QStringLiteral("1111 1111 1111 1117"))); // first digit 1
    EXPECT_TRUE(luhn({7, 9, 9, 2, 7, 3, 9, 8, 7, 1, 3}));

    EXPECT_FALSE(looksLikeSecretValue(QStringLiteral("abcdefghijklmnopqrst")));
    EXPECT_TRUE(looksLikeSecretValue(QStringLiteral("abcdefghij1lmnopqrst")));
    EXPECT_FALSE(looksLikeSecretValue(QString(31, u'x')));
    EXPECT_TRUE(looksLikeSecretValue(QString(32, u'x')));

    EXPECT_EQ(numericCount(QStringLiteral("AB-12½٣x")), 4);
}

TEST(SensitiveScanner, TokenSearchEqualsTheOneAlternation) {
    // The vendor tokens and JSON Web Tokens are searched apart for speed; on any text the result
    // must be that of the single alternation of all twelve forms, tried left to right.
    const QRegularExpression alternation = PatternMatcher::compile(
        QStringLiteral(R"(\bsk-(?:ant-|proj-|live-|svcacct-)?[A-Za-z0-9_\-]{20,})"
                       R"(|\b(?:AKIA|ASIA)[A-Z0-9]{16}\b|\bgh[pousr]_[A-Za-z0-9]{30,})"
                       R"(|\bgithub_pat_[A-Za-z0-9_]{22,}|\bglpat-[A-Za-z0-9_\-]{20,})"
                       R"(|\bxox[baprs]-[A-Za-z0-9\-]{10,}|\bAIza[A-Za-z0-9_\-]{35})"
                       R"(|\b[sr]k_(?:live|test)_[A-Za-z0-9]{16,})"
                       R"(|\bSG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})"
                       R"(|\bnpm_[A-Za-z0-9]{36}\b|\bhf_[A-Za-z0-9]{30,})"
                       R"(|\beyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})"),
        false);
    const QStringList pieces{
        "eyJ", "eyJabcdefghij", "abcdefghij", "Z9",  "1", "-",    "-",    ".",       ".",
        "_",   "sk-",           "sk_test_",   "SG.", " ", "ghp_", "AKIA", "ABCDEFGH"};
    std::mt19937 random(1234);
    qsizetype tokens = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = 5 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[static_cast<qsizetype>(random() % pieces.size())];
        QList<TextRange> expected;
        PatternMatcher::forEachMatch(alternation, text, [&](const QRegularExpressionMatch &m) {
            expected.append({static_cast<quint64>(m.capturedStart(0)),
                             static_cast<quint64>(m.capturedLength(0))});
        });
        QList<TextRange> found;
        for (const Finding &f : SensitiveScanner::scan(text).findings)
            if (f.kind == FindingKind::secret)
                found.append(f.range);
        ASSERT_EQ(found, expected) << text.toStdString();
        tokens += expected.size();
    }
    EXPECT_GT(tokens, 500); // the texts do hold tokens of every kind to compare
}
