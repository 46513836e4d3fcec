// The command-line switch table, the self-test flags and the reopen rule.
#include "Quelp/shell/Switches.h"
#include "Quelp/settings/SelfTestRun.h"
#include "Quelp/shell/ReopenRule.h"
#include "tests/support/TestEnv.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Feeds hand-made argument lists to the switch and self-test parsers, and fixed times to the
// reopen rule, so most results depend on nothing but the values written here. The exception is
// ProcessFlagsComeFromTheCommandLine, which reads the arguments this test program was really
// started with. The parsers differ in strictness: the Safari and Claude Code switches need a whole
// argument, while the general self-test flag is satisfied by a prefix.
TEST(Switches, SafariSwitchMatchesWholeArgumentsAnywhere) {
    EXPECT_TRUE(Switches::wantsSafariAddonState({"/usr/bin/quelp", "--safari-addon-state"}));
    EXPECT_TRUE(Switches::wantsSafariAddonState(
        {"quelp", "--connect-claude-code", "--safari-addon-state", "x"}));
    // A value glued on with "=" or a different letter case makes it another argument, so neither
    // form matches.
    EXPECT_FALSE(Switches::wantsSafariAddonState({"quelp", "--safari-addon-state=1"}));
    EXPECT_FALSE(Switches::wantsSafariAddonState({"quelp", "--Safari-Addon-State"}));
    EXPECT_FALSE(Switches::wantsSafariAddonState({"quelp"}));
}

TEST(Switches, ConnectingWinsOverDisconnecting) {
    using CC = Switches::ClaudeCode;
    // Connect wins in either order, so the result does not depend on which switch comes first. The
    // last row holds near misses, a longer name and one without dashes, which must count as none.
    const std::pair<QStringList, CC> cases[] = {
        {{"quelp"}, CC::none},
        {{"quelp", "--connect-claude-code"}, CC::connect},
        {{"quelp", "--disconnect-claude-code"}, CC::disconnect},
        {{"quelp", "--disconnect-claude-code", "--connect-claude-code"}, CC::connect},
        {{"quelp", "--connect-claude-code", "--disconnect-claude-code"}, CC::connect},
        {{"quelp", "--self-test", "--disconnect-claude-code"}, CC::disconnect},
        {{"quelp", "--connect-claude-code-now", "connect-claude-code"}, CC::none},
    };
    for (const auto &[arguments, expected] : cases)
        EXPECT_EQ(Switches::claudeCode(arguments), expected) << arguments.join(' ').toStdString();
}

TEST(Switches, ClaudeCodeLine) {
    EXPECT_EQ(Switches::claudeCodeLine(QStringLiteral("Hooks installed."), true),
              QStringLiteral("Hooks installed. (connected)"));
    // An empty message still leaves the space before the bracket, so the line starts with a blank.
    EXPECT_EQ(Switches::claudeCodeLine(QString(), false), QStringLiteral(" (not connected)"));
}

TEST(SelfTestRun, FlagsFromArguments) {
    struct Case {
        QStringList arguments;
        bool active;
        bool phoneSuite;
    };
    // active needs an argument that begins with "--self-test", so "--self-testing" counts and
    // "x--self-test" does not. phoneSuite needs exactly "--self-test-phone"; with "-extra" added,
    // only active stays true.
    const Case cases[] = {
        {{"quelp"}, false, false},
        {{"quelp", "--self-test"}, true, false},
        {{"quelp", "--self-test-alerts"}, true, false},
        {{"quelp", "--self-testing"}, true, false},
        {{"quelp", "--self-test-phone"}, true, true},
        {{"quelp", "--self-test-phone-extra"}, true, false},
        {{"quelp", "-self-test"}, false, false},
        {{"quelp", "x--self-test"}, false, false},
        {{"--self-test-phone"}, true, true}, // the executable path counts too
    };
    for (const Case &c : cases) {
        const SelfTestRun::Flags flags = SelfTestRun::fromArguments(c.arguments);
        EXPECT_EQ(flags.active, c.active) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(flags.phoneSuite, c.phoneSuite) << c.arguments.join(' ').toStdString();
    }
}

TEST(SelfTestRun, ProcessFlagsComeFromTheCommandLine) {
    const QStringList arguments = SelfTestRun::processArguments();
    ASSERT_FALSE(arguments.isEmpty());
    // The first argument is the executable's path, so renaming the test_shell binary breaks this
    // check.
    EXPECT_TRUE(arguments.first().endsWith(QStringLiteral("test_shell")));
    EXPECT_FALSE(SelfTestRun::active()); // gtest's own switches are not self-test switches
    EXPECT_FALSE(SelfTestRun::phoneSuite());
}

TEST(ReopenRule, SettingsOpenUnlessANotificationWasJustClicked) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    EXPECT_TRUE(ReopenRule::shouldOpenSettings(std::nullopt, now));
    // The quiet time after a click ends at exactly three seconds: an age of 2900 ms still holds
    // the settings back, 3000 ms no longer does.
    EXPECT_FALSE(ReopenRule::shouldOpenSettings(now.addMSecs(-2900), now));
    EXPECT_TRUE(ReopenRule::shouldOpenSettings(now.addMSecs(-3000), now));
    EXPECT_TRUE(ReopenRule::shouldOpenSettings(now.addSecs(-60), now));
    // The age here is minus five seconds, which is below the limit and so counts as just clicked.
    EXPECT_FALSE(ReopenRule::shouldOpenSettings(now.addSecs(5), now)); // a click "in the future"
}

} // namespace
