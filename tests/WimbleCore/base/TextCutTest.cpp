// Cutting a long text for a notification: between two characters, with an ellipsis, within the
// length.
#include "WimbleCore/base/TextCut.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCut, CutsBetweenCharactersWithAnEllipsisWithinTheLength) {
    const QString e = QStringLiteral("\u2026");
    const QString smile = QStringLiteral("\U0001F600");       // a surrogate pair
    const QString accented = QStringLiteral("e\u0301\u0323"); // a letter and two accents
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 8 units
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // two regional indicators
    struct Case {
        QString text;
        qsizetype max;
        QString expected;
    } cases[] = {
        {QStringLiteral("short"), 10, QStringLiteral("short")},
        {QStringLiteral("exactly10!"), 10, QStringLiteral("exactly10!")},
        {QStringLiteral("abcdefghijk"), 10, QStringLiteral("abcdefghi") + e},
        // the cut would fall inside the pair: the pair goes
        {QStringLiteral("abcdefgh") + smile + QStringLiteral("xyz"), 10,
         QStringLiteral("abcdefgh") + e},
        // the pair fits whole before the ellipsis
        {QStringLiteral("abcdefg") + smile + QStringLiteral("xyz"), 10,
         QStringLiteral("abcdefg") + smile + e},
        // accents stay with their letter, or go with it
        {QStringLiteral("abcdefg") + accented + QStringLiteral("xyz"), 10,
         QStringLiteral("abcdefg") + e},
        {QStringLiteral("abcdef") + accented + QStringLiteral("xyz"), 10,
         QStringLiteral("abcdef") + accented + e},
        {QStringLiteral("abc") + family + QStringLiteral("xyz"), 10, QStringLiteral("abc") + e},
        {QStringLiteral("abcdef") + flag + QStringLiteral("xyz"), 10, QStringLiteral("abcdef") + e},
        {QStringLiteral("abcde") + flag + flag, 10, QStringLiteral("abcde") + flag + e},
        // no white space before the ellipsis, a line break included
        {QStringLiteral("abc   \r\n\r\nmore"), 10, QStringLiteral("abc") + e},
        // one character longer than the whole length
        {QStringLiteral("e") + QString(20, QChar(0x0301)), 10, e},
    };
    for (const Case &c : cases) {
        const QString cut = TextCut::withEllipsis(c.text, c.max);
        EXPECT_EQ(cut, c.expected) << c.text.toStdString();
        EXPECT_LE(cut.size(), c.max) << c.text.toStdString();
    }
}

TEST(TextCut, AMegabyteIsCutFromItsStart) {
    const QString huge = QString(1'000'000, QLatin1Char('x'));
    const QString cut = TextCut::withEllipsis(huge, 400);
    EXPECT_EQ(cut, QString(399, QLatin1Char('x')) + QChar(0x2026));
}

} // namespace
