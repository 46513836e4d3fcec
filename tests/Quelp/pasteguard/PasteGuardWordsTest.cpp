// The user's Paste Guard words from a real settings file: what is not taken is known and named
// in the log when the words are loaded and whenever they change.
#include "Quelp/pasteguard/PasteGuardWords.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Reason = SensitiveScanner::DroppedWord::Reason;

class PasteGuardWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        Log::setSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { Log::setSink({}); }

    Prefs &loadFile(const QByteArray &body) {
        const QString path = TestEnv::home() + QStringLiteral("/words.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nntfyTopic=t\n" + body);
        file.close();
        store = std::make_unique<QSettings>(path, QSettings::IniFormat);
        prefs = std::make_unique<Prefs>(*store);
        return *prefs;
    }

    static QStringList numbered(int count) {
        QStringList words;
        for (int i = 1; i <= count; ++i)
            words << QStringLiteral("project%1").arg(i);
        return words;
    }

    QStringList lines;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Prefs> prefs;
};

TEST_F(PasteGuardWordsTest, WordsNotTakenAreKnownAndLoggedOnLoadAndOnEveryChange) {
    const QStringList stored = QStringList{QString(120, u'z')} + numbered(101);
    PasteGuardWords words(loadFile("customWords=" + stored.join(QStringLiteral(", ")).toUtf8()));
    EXPECT_EQ(words.words().taken, numbered(100));
    EXPECT_EQ(words.words().dropped,
              (QList<SensitiveScanner::DroppedWord>{{0, QString(120, u'z'), Reason::tooLong},
                                                    {101, "project101", Reason::pastTheBound}}));
    EXPECT_EQ(lines, QStringList{"Quelp: Paste Guard takes up to 100 words of up to 100 characters "
                                 "each; 2 of yours were not taken (1 too long, 1 beyond the first "
                                 "100)"});

    // Words that all fit say nothing.
    QSignalSpy changed(&words, &PasteGuardWords::wordsChanged);
    lines.clear();
    prefs->setCustomWords({QStringLiteral("acme"), QStringLiteral("  ")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(words.words().taken, QStringList{"acme"});
    EXPECT_TRUE(words.words().dropped.isEmpty());
    EXPECT_TRUE(lines.isEmpty());

    // A change that leaves some out says so again, with the words' own counts.
    prefs->setCustomWords(numbered(103));
    EXPECT_EQ(words.words().dropped.size(), 3);
    EXPECT_EQ(lines, QStringList{"Quelp: Paste Guard takes up to 100 words of up to 100 characters "
                                 "each; 3 of yours were not taken (0 too long, 3 beyond the first "
                                 "100)"});
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("project"))) << "the words are private";
}

TEST_F(PasteGuardWordsTest, WordsThatAllFitLogNothing) {
    PasteGuardWords words(loadFile("customWords=" + numbered(100).join(", ").toUtf8()));
    EXPECT_EQ(words.words().taken.size(), 100);
    EXPECT_TRUE(words.words().dropped.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
