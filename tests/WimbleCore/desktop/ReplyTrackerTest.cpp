/*
 * Feeds ReplyTracker hand-made samples with their own times, so the results depend on neither the
 * real clock nor any waiting. The table test gives each sequence a fresh tracker and compares the
 * events returned for every sample, the empty lists included. A tracker carries its state from one
 * sample to the next, so the samples of a sequence must go in by rising time. The other tests
 * cover a lasting approval request and the default limits.
 */
#include "WimbleCore/desktop/ReplyTracker.h"

#include "tests/support/TestEnv.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Event = ReplyTracker::Event;
using Events = QList<Event>;

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

struct Sample {
    double at; // seconds after t0
    bool writing;
    bool approval;
    Events events;
};

struct Sequence {
    const char *what;
    double minimumSeconds;
    // Samples in a row without writing that end a reply. A writing sample in between starts the
    // count again: with 2, the quiet samples at 1 s and 3 s do not add up, and only the one at 4 s
    // ends the reply.
    int quietNeeded;
    std::vector<Sample> samples;
};

} // namespace

TEST(ReplyTracker, Sequences) {
    // A reply's length runs from its first writing sample to the sample that ends it, not to the
    // first quiet one. In "exactly the minimum counts" the first quiet sample comes at 1 s, but
    // the second at 1.5 s ends the reply, so 1.5 >= 1.5 gives done. The 0.6 s reply ends on its
    // second quiet sample, too short, and the later samples must not bring it back.
    const Sequence sequences[] = {
        {"watcher's 0.9 s minimum, samples 1 s apart",
         0.9,
         2,
         {{0, true, false, {Event::started}},
          {1, false, false, {}},
          {2, false, false, {Event::done}}}},
        {"default 1.5 s minimum: a 0.6 s reply is dropped for good",
         1.5,
         2,
         {{0, true, false, {Event::started}},
          {0.3, false, false, {}},
          {0.6, false, false, {}},
          {0.9, false, false, {}},
          {5, false, false, {}}}},
        {"exactly the minimum counts",
         1.5,
         2,
         {{0, true, false, {Event::started}},
          {1, false, false, {}},
          {1.5, false, false, {Event::done}}}},
        {"one quiet sample between writing ones neither ends nor restarts",
         0.9,
         2,
         {{0, true, false, {Event::started}},
          {1, false, false, {}},
          {2, true, false, {}},
          {3, false, false, {}},
          {4, false, false, {Event::done}}}},
        {"a new reply and a new approval request on one sample",
         0.9,
         2,
         {{0, true, true, {Event::started, Event::needsYou}}}},
        {"ending while an approval request stays visible gives no done",
         0.9,
         2,
         {{0, true, false, {Event::started}},
          {1, false, true, {Event::needsYou}},
          {2, false, true, {}},
          {3, false, false, {}}}},
        {"the approval request appears on the very sample that ends the reply",
         0.9,
         2,
         {{0, true, false, {Event::started}},
          {1, false, false, {}},
          {2, false, true, {Event::needsYou}}}},
        {"one quiet sample is enough when so set",
         0.9,
         1,
         {{0, true, false, {Event::started}},
          {1, false, false, {Event::done}},
          {2, false, false, {}}}},
        {"quiet samples without a reply do nothing",
         0.9,
         2,
         {{0, false, false, {}}, {1, false, false, {}}}},
    };
    for (const Sequence &sequence : sequences) {
        ReplyTracker tracker;
        tracker.minimumWritingSeconds = sequence.minimumSeconds;
        tracker.quietSamplesNeeded = sequence.quietNeeded;
        for (const Sample &s : sequence.samples) {
            const Events got =
                tracker.sample(s.writing, s.approval, t0.addMSecs(qint64(s.at * 1000)));
            EXPECT_EQ(got, s.events) << sequence.what << " at " << s.at << " s";
        }
    }
}

TEST(ReplyTracker, ApprovalReportedOncePerAppearance) {
    ReplyTracker tracker;
    int needsYou = 0;
    for (int i = 0; i < 10; ++i) {
        // Approval stays true for ten samples, yet only the change from hidden to visible counts.
        // The sample without approval below arms the report again.
        needsYou += int(tracker.sample(false, true, t0.addSecs(i)).count(Event::needsYou));
    }
    EXPECT_EQ(needsYou, 1);
    EXPECT_TRUE(tracker.sample(false, false, t0.addSecs(10)).isEmpty());
    EXPECT_EQ(tracker.sample(false, true, t0.addSecs(11)), Events{Event::needsYou});
}

// The table sets both limits itself, so a changed default shows up here.
TEST(ReplyTracker, StartsWithTheDefaults) {
    const ReplyTracker tracker;
    EXPECT_EQ(tracker.quietSamplesNeeded, 2);
    EXPECT_DOUBLE_EQ(tracker.minimumWritingSeconds, 1.5);
    EXPECT_FALSE(tracker.isWriting());
    EXPECT_EQ(tracker.startedAt(), std::nullopt);
}
