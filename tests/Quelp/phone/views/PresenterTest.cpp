// What the phone set-up views show, worked out without widgets: the connect-phone view's
// sections, the two tests, the older set-up's steps and the channel name.
#include "Quelp/phone/views/ConnectPhonePresenter.h"
#include "Quelp/phone/views/LegacySetupPresenter.h"
#include "Quelp/phone/views/PhoneSetup.h"
#include "Quelp/phone/views/PhoneTestPresenter.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/TestAlertPresenter.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using namespace ConnectPhonePresenter;

// Fills in just the two fields the presenter tests need. A missing name and an empty one can both
// be passed, as the rows have to cope with either.
PhoneRecord phone(const QString &id, std::optional<QString> name) {
    PhoneRecord record;
    record.pairingID = id;
    record.name = std::move(name);
    return record;
}

PairingLink someLink() {
    return PairingLink::make(QUrl(QStringLiteral("https://relay.example/v1")),
                             QStringLiteral("Desk"));
}

// Gives each case the data that goes with it: a link and expiry for the code, a name for the
// connected phone, a sentence for the failure. There is no default branch, so a compiler that
// checks enum switches can point at a case that was added and not handled here.
PairingState stateOf(PairingState::Case which) {
    switch (which) {
    case PairingState::Case::idle:
        return PairingState::idle();
    case PairingState::Case::starting:
        return PairingState::starting();
    case PairingState::Case::showingCode:
        return PairingState::showingCode(
            someLink(), QDateTime::fromString(QStringLiteral("2026-03-02T12:15:00Z"), Qt::ISODate));
    case PairingState::Case::connected:
        return PairingState::connected(QStringLiteral("Ada's iPhone"));
    case PairingState::Case::failed:
        return PairingState::failed(QStringLiteral("The code expired. Click **Show the code** to "
                                                   "try again."));
    }
    return {};
}

// Every pairing state, with and without phones, store page and the older alerts: which
// sections show.
TEST(ConnectPhonePresenter, SectionsFollowStatePhonesConfigurationAndLegacyFlag) {
    // Five states times three switches gives 40 combinations, each checked against rules written
    // out below rather than against a table.
    const PairingState::Case states[] = {PairingState::Case::idle, PairingState::Case::starting,
                                         PairingState::Case::showingCode,
                                         PairingState::Case::connected, PairingState::Case::failed};
    for (const PairingState::Case state : states) {
        for (const bool paired : {false, true}) {
            for (const bool store : {false, true}) {
                for (const bool legacy : {false, true}) {
                    // Names the combination in the output when one of the expectations below
                    // fails.
                    SCOPED_TRACE(testing::Message()
                                 << "state " << int(state) << " paired " << paired << " store "
                                 << store << " legacy " << legacy);
                    Input input;
                    if (paired)
                        input.phones = {phone(QStringLiteral("p1"), QStringLiteral("Ada"))};
                    input.pairing = stateOf(state);
                    input.appStoreConfigured = store;
                    input.legacyOn = legacy;
                    const Model model = present(input);

                    EXPECT_EQ(model.phones.size(), paired ? 1 : 0);
                    EXPECT_EQ(model.phoneTest, paired);
                    // The older alerts' block depends on its own flag alone, whatever the pairing
                    // does.
                    EXPECT_EQ(model.legacyBlock, legacy);
                    // After a successful pairing the view goes back to its starting area, so that
                    // another phone can be added. That is why connected counts here along with
                    // idle.
                    const bool started =
                        state == PairingState::Case::idle || state == PairingState::Case::connected;
                    const Area expected = started ? Area::gettingStarted
                                          : state == PairingState::Case::starting ? Area::starting
                                          : state == PairingState::Case::showingCode
                                              ? Area::showingCode
                                              : Area::failed;
                    EXPECT_EQ(model.pairing.area, expected);
                    EXPECT_EQ(model.pairing.firstSteps, started && !paired);
                    // The store row needs all three: a starting area, no phone yet and a store
                    // page. When idle with a store page it shows for the first phone and is gone
                    // once one is paired.
                    EXPECT_EQ(model.pairing.appStoreRow, started && !paired && store);
                    // Follows the state only and not the list of phones, so it is expected even in
                    // the combinations without a paired phone.
                    EXPECT_EQ(model.pairing.connectedLine.has_value(),
                              state == PairingState::Case::connected);
                    // The other areas have no such heading to compare, so the intro is checked
                    // only here.
                    if (started) {
                        EXPECT_EQ(model.pairing.intro, paired ? PhoneViewTexts::addAnotherPhone()
                                                              : PhoneViewTexts::stepGetApp());
                    }
                }
            }
        }
    }
}

TEST(ConnectPhonePresenter, ConnectedLineAndFrogFollowTheVoice) {
    Input input;
    input.phones = {phone(QStringLiteral("p1"), QStringLiteral("Ada's iPhone"))};
    input.pairing = PairingState::connected(QStringLiteral("Ada's iPhone"));
    // The voice is the only thing that differs between the two models: it decides both the wording
    // and whether the frog is shown.
    input.playful = true;
    Model model = present(input);
    EXPECT_EQ(model.pairing.connectedLine, QStringLiteral("Hooray! Ada's iPhone is connected."));
    EXPECT_TRUE(model.pairing.frog);
    input.playful = false;
    model = present(input);
    EXPECT_EQ(model.pairing.connectedLine, QStringLiteral("Ada's iPhone is connected."));
    EXPECT_FALSE(model.pairing.frog);
}

// Removing the only phone leaves the pairing state alone: the connected line stays above step 1.
TEST(ConnectPhonePresenter, ConnectedLineStaysAfterTheOnlyPhoneIsRemoved) {
    // The phone list stays empty while the state still says connected, which is how things stand
    // after the removal. The two are separate inputs, and neither may be worked out from the
    // other.
    Input input;
    input.pairing = PairingState::connected(QStringLiteral("Ada"));
    const Model model = present(input);
    EXPECT_TRUE(model.pairing.connectedLine.has_value());
    EXPECT_EQ(model.pairing.intro, PhoneViewTexts::stepGetApp());
    EXPECT_TRUE(model.pairing.firstSteps);
    EXPECT_TRUE(model.phones.isEmpty());
    EXPECT_FALSE(model.phoneTest);
}

TEST(ConnectPhonePresenter, PhoneRowsNameEachPhoneAndItsRemoveButton) {
    Input input;
    // An ordinary name, a missing one, an empty one and one that looks like markup.
    input.phones = {phone(QStringLiteral("a"), QStringLiteral("Work phone")),
                    phone(QStringLiteral("b"), std::nullopt), phone(QStringLiteral("c"), QString()),
                    phone(QStringLiteral("d"), QStringLiteral("<img src=x> **x**"))};
    const Model model = present(input);
    ASSERT_EQ(model.phones.size(), 4);
    // Missing and empty names both become "iPhone", in the row as well as on its button. The name
    // with tags and asterisks must come through character for character.
    const QList<PhoneRow> expected = {
        {QStringLiteral("a"), QStringLiteral("Work phone"), QStringLiteral("Remove Work phone")},
        {QStringLiteral("b"), QStringLiteral("iPhone"), QStringLiteral("Remove iPhone")},
        {QStringLiteral("c"), QStringLiteral("iPhone"), QStringLiteral("Remove iPhone")},
        {QStringLiteral("d"), QStringLiteral("<img src=x> **x**"),
         QStringLiteral("Remove <img src=x> **x**")},
    };
    EXPECT_EQ(model.phones, expected);
}

TEST(ConnectPhonePresenter, CodeAreaHoldsTheLinkAndTheClockTimeItStopsWorking) {
    // Fixes the local time zone for this test, as the presenter shows the expiry in local time and
    // the expected hour would otherwise depend on the machine.
    LocalZone zone("Europe/Berlin");
    Input input;
    input.pairing = stateOf(PairingState::Case::showingCode);
    // The locale is passed in as well, because it decides between the 24-hour form expected here
    // and a form with AM or PM.
    const Model model = present(input, QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(model.pairing.codeText, input.pairing.link.url());
    // 12:15 UTC is 13:15 in Berlin in March.
    EXPECT_EQ(model.pairing.codeLife,
              QStringLiteral("This code works once, for 15 minutes (until 13:15). Keep it to "
                             "yourself."));
}

TEST(ConnectPhonePresenter, UntilTimeUsesTheLocalesShortTimeWithoutADate) {
    LocalZone zone("UTC");
    const QDateTime expires =
        QDateTime::fromString(QStringLiteral("2026-03-02T21:07:00Z"), Qt::ISODate);
    EXPECT_EQ(untilTime(expires, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("21:07"));
    // 33 seconds past the minute still reads 21:07: seconds are dropped and not rounded up.
    EXPECT_EQ(untilTime(expires.addSecs(33), QLocale::c()), QStringLiteral("21:07"));
    // Only the two ends are compared, since the kind of space before "PM" differs between versions
    // of the locale data.
    const QString american = untilTime(expires, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(american.startsWith(QStringLiteral("9:07"))) << american.toStdString();
    EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
    EXPECT_FALSE(american.contains(QStringLiteral("2026")));
}

TEST(ConnectPhonePresenter, FailureSentenceIsPassedOnWithItsMarks) {
    Input input;
    input.pairing = stateOf(PairingState::Case::failed);
    // The sentence still has its `**` marks here, as turning them into bold text is left to
    // whoever displays it.
    EXPECT_EQ(present(input).pairing.failure, input.pairing.text);
}

// A stored list that cannot be read adds its warning line and changes nothing else: pairing
// stays offered, and phones paired meanwhile are listed.
TEST(ConnectPhonePresenter, UnreadableListAddsItsWarningLineAndNothingElse) {
    const QString sentence =
        QStringLiteral("Quelp can't read its list of paired phones: permission denied. It leaves "
                       "the list as it is until it can read it.");
    // One row holds the stored-list problem, the pairing state around it and the warning line
    // expected from them.
    struct Case {
        const char *name;
        QString problem;
        PairingState::Case state;
        bool paired;
        std::optional<QString> line;
    };
    // An empty problem and one of nothing but spaces both count as a readable list, so neither may
    // leave a blank warning line. The other rows repeat one sentence across several states.
    const Case cases[] = {
        {"readable", QString(), PairingState::Case::idle, false, std::nullopt},
        {"blank", QStringLiteral("  "), PairingState::Case::idle, false, std::nullopt},
        {"unreadable, nothing paired", sentence, PairingState::Case::idle, false, sentence},
        {"unreadable, code shown", sentence, PairingState::Case::showingCode, false, sentence},
        {"unreadable, paired since", sentence, PairingState::Case::connected, true, sentence},
        {"unreadable, pairing failed", sentence, PairingState::Case::failed, false, sentence},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        if (c.paired)
            input.phones = {phone(QStringLiteral("p1"), QStringLiteral("Ada"))};
        input.pairing = stateOf(c.state);
        // Presented before the problem is set, so it is the model of the same input with a
        // readable list.
        const Model readable = present(input);
        input.listProblem = c.problem;
        Model model = present(input);
        EXPECT_EQ(model.listProblem, c.line);
        // With the warning taken out, the two models must be equal as a whole. This also covers
        // fields that are not named here.
        model.listProblem.reset();
        EXPECT_EQ(model, readable);
    }
}

TEST(PhoneSetup, OfferedByStorePageSigningTeamAndPairedPhones) {
    const std::optional<QString> store = QStringLiteral("https://apps.apple.com/app/id1");
    const std::optional<QString> team = QStringLiteral("TEAM123");
    struct Case {
        std::optional<QString> store, team;
        bool paired, offered;
    };
    // The set-up is held back in one row only: a signing team is set, there is no store page and
    // no phone is paired. A store page or a paired phone is enough to offer it, and so is having
    // neither store page nor team.
    const Case cases[] = {
        {store, team, false, true},
        {store, std::nullopt, false, true},
        {std::nullopt, team, false, false},
        {std::nullopt, team, true, true},
        {std::nullopt, std::nullopt, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneSetup::offered(c.store, c.team, c.paired), c.offered)
            << c.store.has_value() << c.team.has_value() << c.paired;
}

TEST(PhoneTestPresenter, RowsFollowResultAnswerAndSending) {
    using PhoneTestPresenter::Input;
    using PhoneTestPresenter::present;
    const std::optional<QString> result = QStringLiteral("Sent to your phone.");
    // The fields up to `sending` are what goes in; the four flags on the last line are what must
    // come out.
    struct Case {
        const char *name;
        std::optional<QString> result;
        bool force;
        std::optional<bool> answer;
        bool sending;
        bool question, success, box, enabled;
    };
    // The question needs a result or the force flag. In "sending first test" there is neither, so
    // only the button changes and is disabled. In "sending" the earlier result keeps the question
    // up. The success line and the tips need a matching answer, so both stay away while it is
    // empty.
    const Case cases[] = {
        {"fresh", std::nullopt, false, std::nullopt, false, false, false, false, true},
        {"fresh, forced question", std::nullopt, true, std::nullopt, false, true, false, false,
         true},
        {"earlier result", result, false, std::nullopt, false, true, false, false, true},
        {"sending", result, false, std::nullopt, true, true, false, false, false},
        {"sending first test", std::nullopt, false, std::nullopt, true, false, false, false, false},
        {"yes", result, false, true, false, true, true, false, true},
        {"no", result, false, false, false, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        input.lastResult = c.result;
        input.forceQuestion = c.force;
        input.answer = c.answer;
        input.sending = c.sending;
        const auto model = present(input);
        // The result is passed on unchanged, and without one there is no line at all.
        EXPECT_EQ(model.resultLine, c.result);
        EXPECT_EQ(model.question, c.question);
        EXPECT_EQ(model.successLine.has_value(), c.success);
        EXPECT_EQ(model.troubleshooting, c.box);
        EXPECT_EQ(model.sendEnabled, c.enabled);
    }
    // The table checks only that a success line exists. Its wording depends on the voice and is
    // compared here for both settings.
    Input yes;
    yes.lastResult = result;
    yes.answer = true;
    yes.playful = false;
    EXPECT_EQ(present(yes).successLine, QStringLiteral("Great, you're all set."));
    yes.playful = true;
    EXPECT_EQ(present(yes).successLine, QStringLiteral("Hooray, you're all set!"));
}

TEST(TestAlertPresenter, FixItSecondLineFollowsThePhoneTypeExactly) {
    const QString android = QStringLiteral(
        "\u2022 Allow alerts for ntfy: on your phone open **Settings \u2192 Apps \u2192 ntfy "
        "\u2192 Notifications** and turn them on.");
    const QString iphone = QStringLiteral(
        "\u2022 Allow alerts for ntfy: on your iPhone open **Settings \u2192 Notifications "
        "\u2192 ntfy** and turn on **Allow Notifications**.");
    // Only the exact lower-case `android` gets the Android line. `Android` with a capital, an
    // empty type and an unknown one all fall back to the iPhone wording.
    const std::pair<const char *, QString> cases[] = {{"android", android},
                                                      {"iphone", iphone},
                                                      {"Android", iphone},
                                                      {"", iphone},
                                                      {"windows", iphone}};
    for (const auto &[type, line] : cases) {
        TestAlertPresenter::Input input;
        // A "no" is enough to bring up the tips here: neither a result nor a forced question is
        // set.
        input.answer = false;
        input.phoneType = QString::fromLatin1(type);
        const auto model = TestAlertPresenter::present(input);
        // Stops at a wrong count, so the index on the next line is valid. The second of the five
        // lines is the one compared for each phone type.
        ASSERT_EQ(model.fixIt.size(), 5) << type;
        EXPECT_EQ(model.fixIt[1], line) << type;
    }
}

TEST(TestAlertPresenter, RowsFollowOutcomeAnswerAndForcedQuestion) {
    // The untouched input is the state before any test: no result, no question, no answer.
    TestAlertPresenter::Input input;
    auto model = TestAlertPresenter::present(input);
    EXPECT_FALSE(model.resultLine);
    EXPECT_FALSE(model.question);
    EXPECT_FALSE(model.success);
    EXPECT_TRUE(model.fixIt.isEmpty());

    // The forced question stands in for a result, so an answer and its five tips can show without
    // any test sent.
    input.forceQuestion = true;
    input.answer = false;
    model = TestAlertPresenter::present(input);
    EXPECT_TRUE(model.question);
    EXPECT_EQ(model.fixIt.size(), 5);

    // With the force flag off, the result alone has to keep the question up. Changing the answer
    // to "yes" swaps the tips for the success line.
    input.forceQuestion = false;
    input.lastResult = QStringLiteral("Sent to your phone and this computer.");
    input.answer = true;
    model = TestAlertPresenter::present(input);
    EXPECT_EQ(model.resultLine, input.lastResult);
    EXPECT_TRUE(model.question);
    EXPECT_TRUE(model.success);
    EXPECT_TRUE(model.fixIt.isEmpty());
}

TEST(LegacySetupPresenter, StepsAndTestCheckByPhoneType) {
    using LegacySetupPresenter::Steps;
    // The steps need an exact match, so `iPhone` with a capital and ` iphone` with a space both
    // end at the hint. The test check asks only whether the type is empty, and so it is expected
    // for those two and for `windows`.
    const std::tuple<const char *, Steps, bool> cases[] = {
        {"iphone", Steps::iPhone, true},     {"android", Steps::android, true},
        {"", Steps::chooseHint, false},      {"windows", Steps::chooseHint, true},
        {"iPhone", Steps::chooseHint, true}, {" iphone", Steps::chooseHint, true},
    };
    for (const auto &[type, steps, test] : cases) {
        EXPECT_EQ(LegacySetupPresenter::stepsFor(QString::fromLatin1(type)), steps) << type;
        EXPECT_EQ(LegacySetupPresenter::showsTestCheck(QString::fromLatin1(type)), test) << type;
    }
}

TEST(LegacySetupPresenter, ShortTopicKeepsTwoPiecesAndAnEllipsis) {
    // The topic is trimmed and split at its dashes, empty pieces are dropped, and the first two
    // are joined and followed by a dash and an ellipsis. `--a---b-c` gives the pieces a, b and c
    // and so `a-b-` plus the ellipsis. With one piece or none the ending is still added.
    const std::pair<const char *, const char *> cases[] = {
        {"maple-otter-cozy-bread-0427", "maple-otter-\u2026"},
        {"  a-b-c-d-0001 \n", "a-b-\u2026"},
        {"single", "single-\u2026"},
        {"", "-\u2026"},
        {"--a---b-c", "a-b-\u2026"},
        {"one-two", "one-two-\u2026"},
    };
    // Read as UTF-8 because the ellipsis takes several bytes in these literals; reading them as
    // Latin-1 would turn it into several characters.
    for (const auto &[topic, shown] : cases)
        EXPECT_EQ(LegacySetupPresenter::shortTopic(QString::fromUtf8(topic)),
                  QString::fromUtf8(shown))
            << topic;
}

TEST(LegacySetupPresenter, ChannelNameIsTrimmedAndCheckedTrimmed) {
    // A name as the program makes them, wrapped in white space below to show that both the shown
    // name and the check of it ignore that space.
    const QString made = PhoneLink::newTopic();
    EXPECT_EQ(LegacySetupPresenter::shownTopic(QStringLiteral(" \t") + made + QStringLiteral("\n")),
              made);
    EXPECT_FALSE(
        LegacySetupPresenter::offersEasierName(QStringLiteral("  ") + made + QStringLiteral("\n")));
    // An empty channel name also gets the offer, so a user without a name can get one from the
    // same button.
    EXPECT_TRUE(LegacySetupPresenter::offersEasierName(QString()));
    EXPECT_TRUE(LegacySetupPresenter::offersEasierName(QStringLiteral("aiwimble-x7Hq2LpQ")));
    // Names differ from one call to the next, so many are tried. If a new one were judged hard to
    // type, the offer would still stand right after the user accepted it.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(LegacySetupPresenter::offersEasierName(PhoneLink::newTopic()));
}

TEST(PhoneViewTexts, ChannelNameIsSpokenWithItsDashes) {
    // Each dash becomes the word "dash" with a space on either side, so that a screen reader does
    // not swallow it. The longer name below has two dashes and shows that this is done for more
    // than the first.
    EXPECT_EQ(PhoneViewTexts::channelNameAccessibleName(QStringLiteral("a-b")),
              QStringLiteral("Channel name: a dash b"));
    EXPECT_EQ(PhoneViewTexts::channelNameAccessibleName(QStringLiteral("maple-otter-0427")),
              QStringLiteral("Channel name: maple dash otter dash 0427"));
    // Without a name the label remains, including its final space.
    EXPECT_EQ(PhoneViewTexts::channelNameAccessibleName(QString()),
              QStringLiteral("Channel name: "));
    EXPECT_EQ(PhoneViewTexts::copyButton(false), QStringLiteral("Copy"));
    EXPECT_EQ(PhoneViewTexts::copyButton(true), QStringLiteral("Copied"));
    EXPECT_EQ(PhoneViewTexts::copyAccessibleName(false), QStringLiteral("Copy channel name"));
    EXPECT_EQ(PhoneViewTexts::copyAccessibleName(true), QStringLiteral("Copied"));
}

// The computer is "this computer" on Linux; the iPhone app's button keeps its own name.
TEST(PhoneViewTexts, NameTheComputerInLinuxWords) {
    QStringList all = {
        PhoneViewTexts::privacyNote(),      PhoneViewTexts::removeHint(),
        PhoneViewTexts::stepOpenApp(),      PhoneViewTexts::pairingCodeLabel(),
        PhoneViewTexts::codeColumnIntro(),  PhoneViewTexts::sendTestAlertHint(),
        PhoneViewTexts::testAlertSuccess(), PhoneViewTexts::stepGetApp(),
        PhoneViewTexts::sendTestHint(),     PhoneViewTexts::stepShowCode(),
    };
    // These are lists of lines, and each line joins the texts to be checked.
    all += PhoneViewTexts::phoneTestTroubleshooting();
    // Asked for both phone types, since one of the lines is worded differently for each.
    all += PhoneViewTexts::testAlertFixIt(QStringLiteral("iphone"));
    all += PhoneViewTexts::testAlertFixIt(QStringLiteral("android"));
    // Taken by value, because the loop body edits the text before checking it.
    for (QString text : all) {
        // This is the label on the phone app's button and has to be quoted as it is. It is cut out
        // first, as its last word would otherwise fail the check that follows.
        text.remove(QStringLiteral("Connect to my Mac"));
        EXPECT_FALSE(text.contains(QStringLiteral("Mac"))) << text.toStdString();
    }
    // The loop only shows that the wrong word is absent; these two lines check that the right one
    // is used.
    EXPECT_TRUE(PhoneViewTexts::privacyNote().endsWith(QStringLiteral("stays on your computer.")));
    EXPECT_EQ(PhoneViewTexts::removeHint(),
              QStringLiteral("This phone will stop getting alerts from this computer"));
}

} // namespace
