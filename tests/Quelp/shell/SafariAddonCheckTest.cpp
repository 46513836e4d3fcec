// Safari's answers about the add-on, through the stand-in, and their exit statuses.
#include "Quelp/shell/SafariAddonCheck.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/safari/NoSafari.h"
#include "Quelp/shell/PlatformServices.h"

#include <gtest/gtest.h>

namespace {

using Error = SafariExtensions::Error;
using State = SafariExtensions::State;
const QString safariDomain = QString::fromLatin1(SafariExtensions::errorDomain);

TEST(SafariAddonCheck, AnswersAndExitStatuses) {
    struct Case {
        std::optional<State> state;
        std::optional<Error> error;
        QString answer;
        int status;
    };
    // The error's domain counts as well as its code: code 1 from Safari's own domain means missing
    // (3), while code 1 from NSCocoaErrorDomain is only "no answer" (4).
    const Case cases[] = {
        {State{true}, std::nullopt, "on", 0},
        {State{false}, std::nullopt, "off", 2},
        {State{true}, Error{"Other", 9, "ignored"}, "on", 0}, // a state wins over an error
        {std::nullopt, Error{safariDomain, 1, "not found"}, "missing", 3},
        {std::nullopt, Error{safariDomain, 2, "Safari is busy"}, "no answer (Safari is busy)", 4},
        {std::nullopt, Error{"NSCocoaErrorDomain", 1, "Something else"},
         "no answer (Something else)", 4},
        {std::nullopt, std::nullopt, "no answer (?)", 4},
    };
    for (const Case &c : cases) {
        FakeSafari safari;
        safari.state = c.state;
        safari.error = c.error;
        const QString answer = SafariAddonCheck::ask(1.0, safari);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(SafariAddonCheck::exitStatus(answer), c.status) << answer.toStdString();
        EXPECT_EQ(safari.askedFor, QStringLiteral("com.marrowfen.quelp.mac.SafariExtension"));
    }
}

TEST(SafariAddonCheck, AnswerFromAnotherThread) {
    FakeSafari safari;
    safari.state = State{true};
    safari.answerFromThread = true;
    EXPECT_EQ(SafariAddonCheck::ask(10.0, safari), QStringLiteral("on"));
}

TEST(SafariAddonCheck, NoAnswerInTime) {
    FakeSafari safari;
    safari.neverAnswers = true;
    // The bare text means that the 0.2 seconds ran out; an empty reply that did arrive reads "no
    // answer (?)". Both end in status 4.
    const QString answer = SafariAddonCheck::ask(0.2, safari);
    EXPECT_EQ(answer, QStringLiteral("no answer"));
    EXPECT_EQ(SafariAddonCheck::exitStatus(answer), 4);
}

TEST(SafariAddonCheck, LinuxHasNoSafariSoTheAddonIsMissing) {
    NoSafari safari;
    EXPECT_EQ(SafariAddonCheck::ask(1.0, safari), QStringLiteral("missing"));
    EXPECT_EQ(SafariAddonCheck::ask(1.0, *PlatformServices::makeSafari()),
              QStringLiteral("missing"));
}

} // namespace
