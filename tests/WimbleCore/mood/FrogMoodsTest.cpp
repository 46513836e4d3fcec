/*
 * Tests how FrogMoods turns the entries of several keys into one mood and one spoken sentence for
 * a given moment. Each call that records something passes the time in, and each question names the
 * time it asks about, so no test waits. Entries run out by themselves at a set time, while the
 * careful text and the stopped flag stay until changed. Further tests cover which mood wins when
 * several apply, how one key moves between states, and how names are joined.
 */
#include "WimbleCore/mood/FrogMoods.h"

#include "tests/support/TestEnv.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QDateTime t0 = QDateTime(QDate(2025, 1, 31), QTime(17, 4, 9), Qt::UTC);

// Cuts to whole milliseconds and never rounds up, so a time just before an entry's end stays
// before it.
QDateTime at(double seconds) {
    return t0.addMSecs(static_cast<qint64>(seconds * 1000));
}

} // namespace

TEST(FrogMood, RawValuesInOrder) {
    QStringList raws;
    for (FrogMood mood : allFrogMoods) {
        raws << rawValue(mood);
        // Each raw value must lead back to its own mood. The lookup is exact: other capitals, or a
        // missing hyphen, give no mood.
        EXPECT_EQ(frogMoodFromRaw(rawValue(mood)), mood);
    }
    EXPECT_EQ(raws, (QStringList{"sleepy", "working", "finished", "needs-you", "careful", "stop"}));
    EXPECT_EQ(frogMoodFromRaw("needsYou"), std::nullopt);
    EXPECT_EQ(frogMoodFromRaw("Sleepy"), std::nullopt);
}

// An entry made at t0 and lasting 8 s covers 0 <= t < 8 s. It is there at 7.999 and gone at 8,
// when the careful text behind it shows through.
TEST(FrogMoods, EntryEndsExactlyAtUntil) {
    FrogMoods moods;
    moods.careful = QStringLiteral("You've used most of your Claude messages.");
    moods.done("tab1", "Claude", /*seen*/ true, t0);
    EXPECT_EQ(moods.mood(at(7.999)), FrogMood::finished);
    EXPECT_EQ(moods.mood(at(8)), FrogMood::careful);
    EXPECT_EQ(moods.spoken(at(8)), "You've used most of your Claude messages.");
    EXPECT_EQ(moods.nextChange(at(0)), at(8));
    // The careful text has no end of its own, so once the entry is over no further change is due.
    EXPECT_EQ(moods.nextChange(at(8)), std::nullopt);
}

TEST(FrogMoods, LimitsPerOperation) {
    struct Case {
        const char *what;
        std::function<void(FrogMoods &)> apply;
        FrogMood mood;
        double lasts;
    };
    // The caller of started() chooses the duration. For done() and needsYou() the seen flag does:
    // 8 s when seen, otherwise 300 s for finished and 900 s for waiting.
    const Case cases[] = {
        {"started", [](FrogMoods &m) { m.started("k", "Claude", t0, FrogMoods::workingLimit); },
         FrogMood::working, 300},
        {"desktop working", [](FrogMoods &m) { m.started("k", "Claude", t0, 3600); },
         FrogMood::working, 3600},
        {"done unseen", [](FrogMoods &m) { m.done("k", "Claude", false, t0); }, FrogMood::finished,
         300},
        {"done seen", [](FrogMoods &m) { m.done("k", "Claude", true, t0); }, FrogMood::finished, 8},
        {"waiting unseen", [](FrogMoods &m) { m.needsYou("k", "Claude", false, t0); },
         FrogMood::needsYou, 900},
        {"waiting seen", [](FrogMoods &m) { m.needsYou("k", "Claude", true, t0); },
         FrogMood::needsYou, 8},
    };
    for (const Case &c : cases) {
        FrogMoods moods;
        c.apply(moods);
        // One millisecond before the end and the end itself pin the limit from both sides.
        EXPECT_EQ(moods.mood(at(c.lasts - 0.001)), c.mood) << c.what;
        EXPECT_EQ(moods.mood(at(c.lasts)), FrogMood::sleepy) << c.what;
        EXPECT_EQ(moods.nextChange(t0), at(c.lasts)) << c.what;
    }
}

TEST(FrogMoods, AKeyLivesInOneMapOnly) {
    FrogMoods moods;
    moods.needsYou("k", "Claude", false, t0);
    moods.done("k", "Claude", false, t0);
    // A waiting entry would win over a finished one, so this also shows that done() took the key
    // out of the waiting ones.
    EXPECT_EQ(moods.mood(t0), FrogMood::finished);
    moods.answered("k"); // nothing waits any more
    EXPECT_EQ(moods.mood(t0), FrogMood::finished);
    moods.started("k", "Claude", t0, FrogMoods::workingLimit);
    EXPECT_EQ(moods.mood(t0), FrogMood::working);
    moods.needsYou("k", "Claude", false, t0);
    // Ends working entries only; a key that has gone on to wait for an answer keeps waiting.
    moods.stoppedWorking("k");
    EXPECT_EQ(moods.mood(t0), FrogMood::needsYou);
    moods.answered("k");
    // With the waiting entry answered nothing is left, so the earlier calls left no copy of the
    // key behind as working or finished.
    EXPECT_EQ(moods.mood(t0), FrogMood::sleepy);
    EXPECT_EQ(moods.nextChange(t0), std::nullopt);
}

TEST(FrogMoods, SeenClearsFinishedAndWaitingOnly) {
    FrogMoods moods;
    moods.started("a", "Gemini", t0, 300);
    moods.done("b", "Claude", false, t0);
    moods.needsYou("c", "ChatGPT", false, t0);
    EXPECT_EQ(moods.mood(t0), FrogMood::needsYou);
    // Seeing the results settles what was finished or waiting, but work still going on is not over
    // because someone looked.
    moods.seen();
    EXPECT_EQ(moods.mood(t0), FrogMood::working);
    EXPECT_EQ(moods.spoken(t0), "Gemini is working.");
}

// The stopped flag covers the other moods without clearing them or holding their time: the waiting
// entry returns when the flag goes and still ends 900 s after t0. After that the careful text is
// next in line.
TEST(FrogMoods, StoppedWinsAndEntriesKeepTheirExpiry) {
    FrogMoods moods;
    moods.needsYou("c", "ChatGPT", false, t0);
    moods.careful = QStringLiteral("careful");
    moods.stopped = true;
    EXPECT_EQ(moods.mood(at(10)), FrogMood::stop);
    EXPECT_EQ(moods.spoken(at(10)), "Paste Guard is asking you about a paste.");
    moods.stopped = false;
    EXPECT_EQ(moods.mood(at(10)), FrogMood::needsYou);
    EXPECT_EQ(moods.mood(at(900)), FrogMood::careful);
}

TEST(FrogMoods, Sentences) {
    struct Entry {
        const char *key, *name;
        double endsAfter; // seconds; negative means already over at the query
    };
    struct Case {
        std::vector<Entry> finished;
        const char *sentence;
    };
    // Equal names under different keys are said once, so four entries with three names give a list
    // of three, and two entries with one name take "has". Names are sorted by character code,
    // which puts "Zed" before "claude" because capitals come first.
    const Case cases[] = {
        {{{"1", "Claude Code", 300}}, "Claude Code has finished."},
        {{{"1", "Claude Code", 300}, {"2", "ChatGPT", 300}},
         "ChatGPT and Claude Code have finished."},
        {{{"1", "Claude", 300}, {"2", "Claude", 300}}, "Claude has finished."},
        {{{"1", "Gemini", 300}, {"2", "Claude", 300}, {"3", "ChatGPT", 300}, {"4", "Claude", 300}},
         "ChatGPT, Claude and Gemini have finished."},
        {{{"1", "Gemini", 300}, {"2", "ChatGPT", 8}}, "Gemini has finished."},
        {{{"1", "claude", 300}, {"2", "Zed", 300}}, "Zed and claude have finished."},
    };
    for (const Case &c : cases) {
        FrogMoods moods;
        for (const Entry &e : c.finished) {
            // The value 8 makes a seen entry, which is already over at the query 10 s after t0;
            // the rows with 300 make unseen ones, which still count.
            moods.done(e.key, e.name, e.endsAfter == 8, t0);
        }
        EXPECT_EQ(moods.spoken(at(10)), c.sentence);
    }

    FrogMoods working;
    working.started("1", "Claude", t0, 300);
    working.started("2", "Gemini", t0, 300);
    working.started("3", "ChatGPT", t0, 300);
    EXPECT_EQ(working.spoken(t0), "ChatGPT, Claude and Gemini are working.");
    FrogMoods waiting;
    waiting.needsYou("1", "Claude", false, t0);
    EXPECT_EQ(waiting.spoken(t0), "Claude is waiting for you.");
    waiting.needsYou("2", "Claude Code", false, t0);
    // A name that begins another one comes before it.
    EXPECT_EQ(waiting.spoken(t0), "Claude and Claude Code are waiting for you.");
    EXPECT_EQ(FrogMoods().spoken(t0), "Nothing is happening right now.");
}
