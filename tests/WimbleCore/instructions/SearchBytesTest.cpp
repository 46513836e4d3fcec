#include "WimbleCore/instructions/SearchBytes.h"

#include <QString>
#include <gtest/gtest.h>

// The scan that looks at sixteen places at once finds a word wherever it stands: at the start,
// across the blocks' seams, in the last bytes too few for a block, and nowhere when only its
// first or last byte is there.
TEST(SearchBytes, FindsAWordWhereverItStands) {
    for (const QByteArray word : {"q", "qz", "qaz", "qaaz", "qazwsxedcrfvtgbyhn"}) {
        for (qsizetype size = 0; size <= 48; ++size) {
            const QByteArray plain(size, 'a');
            EXPECT_FALSE(SearchBytes::contains(plain, word)) << size;
            for (qsizetype at = 0; at + word.size() <= size; ++at) {
                QByteArray hay = plain;
                hay.replace(at, word.size(), word);
                EXPECT_TRUE(SearchBytes::contains(hay, word)) << word.constData() << size << at;
                // Its first and last bytes alone, one place apart, are not the word.
                if (word.size() > 2) {
                    hay[at + word.size() - 2] = 'b';
                    EXPECT_FALSE(SearchBytes::contains(hay, word)) << size << at;
                }
            }
        }
    }
    EXPECT_FALSE(SearchBytes::contains(QByteArray("ab"), QByteArray("abc")));
}

// A character's bytes never stand inside another's, half pairs included; only a word with
// half a pair at an end needs its code units searched.
TEST(SearchBytes, BytesFindWhatCodeUnitsFind) {
    const QChar high(0xD83D);
    const QChar low(0xDC38);
    const QString text = QStringLiteral("é € x") + high + low + QStringLiteral(" y") + high +
                         QStringLiteral("z ") + low + QStringLiteral("w");
    const QString wholeWords[]{QStringLiteral("é"),
                               QStringLiteral("€ x"),
                               QString(high) + low,
                               QStringLiteral("y") + high + u'z',
                               QStringLiteral(" ") + low + u'w',
                               QStringLiteral("ê"),
                               QString(low) + high};
    for (const QString &word : wholeWords) {
        if (SearchBytes::halvesAPair(word))
            continue;
        EXPECT_EQ(SearchBytes::contains(SearchBytes::of(text), SearchBytes::of(word)),
                  text.contains(word))
            << word.toStdString();
    }
    EXPECT_TRUE(SearchBytes::halvesAPair(QString(high)));
    EXPECT_TRUE(SearchBytes::halvesAPair(QString(low) + u'w'));
    EXPECT_FALSE(SearchBytes::halvesAPair(QString(high) + low));
    EXPECT_EQ(SearchBytes::of(QStringLiteral("a€")), QByteArray("a\xE2\x82\xAC"));
}

// Lower-casing ASCII on the way gives what lower-casing the whole text first gives, for the
// letters whose lower case is longer or lies beyond the first plane too.
TEST(SearchBytes, LoweredBytesAreTheBytesOfTheLowerCase) {
    const QChar high(0xD83D);
    const QString texts[]{
        QString(),
        QStringLiteral("Plan THE Trip [@`{]"),
        QStringLiteral("İSTANBUL İzmir"),
        QStringLiteral("ΣΟΦΊΑ ΣΑΣ, Straße ǅ ǄEMAL"),
        QStringLiteral("Ω \U00010400\U00010401 DESERET \U0001F438 Émile"),
        // Half pairs before the first letter that changes stay; after it they become U+FFFD.
        QStringLiteral("a") + high + QStringLiteral("B") + QChar(0xDC38) + QStringLiteral("C"),
        QStringLiteral("ÀÉÎÕÜ mixed Ünïcode"),
    };
    for (const QString &text : texts)
        EXPECT_EQ(SearchBytes::ofLowered(text), SearchBytes::of(text.toLower()))
            << text.toStdString();
}
