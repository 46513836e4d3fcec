/*
 * Builds chains of fake idle sources with fixed answers and checks which one IdleSources reports.
 * The sources are asked in the order given: the first that holds a value supplies the seconds and
 * the source name, and with none the result is nullopt and "unknown". The last test keeps pointers
 * to the fakes to change an answer after the chain is built.
 */
#include "Quelp/platform/idle/IdleSources.h"

#include <gtest/gtest.h>

namespace {

// Sources given as the idle time each answers (absent: it does not answer).
IdleSources chainOf(std::initializer_list<std::optional<double>> answers,
                    std::vector<FakeIdleTime *> *made = nullptr) {
    std::vector<std::unique_ptr<IdleTime>> sources;
    for (const auto &answer : answers) {
        auto source = std::make_unique<FakeIdleTime>(answer);
        // Taken before the move, which empties source. The fake itself stays at the same address,
        // so the pointer is good for as long as the returned chain owns it.
        if (made)
            made->push_back(source.get());
        sources.push_back(std::move(source));
    }
    return IdleSources(std::move(sources));
}

TEST(IdleSources, TheFirstSourceThatAnswersWinsAndNoneIsUnknown) {
    struct Case {
        std::initializer_list<std::optional<double>> answers;
        std::optional<double> seconds;
        QString source;
    };
    const Case cases[] = {
        {{}, std::nullopt, QStringLiteral("unknown")},
        {{std::nullopt, std::nullopt}, std::nullopt, QStringLiteral("unknown")},
        {{std::nullopt, 42.0}, 42.0, QStringLiteral("fake")},
        {{0.0, 42.0}, 0.0, QStringLiteral("fake")}, // zero is an answer, not "none"
        {{7.5, std::nullopt}, 7.5, QStringLiteral("fake")},
    };
    for (const Case &c : cases) {
        const IdleSources idle = chainOf(c.answers);
        EXPECT_EQ(idle.secondsSinceInput(), c.seconds);
        EXPECT_EQ(idle.source(), c.source);
    }
}

TEST(IdleSources, ASourceThatStartsAnsweringLaterIsTaken) {
    std::vector<FakeIdleTime *> made;
    const IdleSources idle = chainOf({std::nullopt, std::nullopt}, &made);
    EXPECT_EQ(idle.secondsSinceInput(), std::nullopt);
    made[1]->seconds = 3.0; // the shell came up after Quelp
    EXPECT_EQ(idle.secondsSinceInput(), 3.0);
}

} // namespace
