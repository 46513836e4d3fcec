/*
 * Sorts out what a command line asks for by comparing whole arguments with fixed names. Each
 * question has its own function that scans the list from the start and keeps no state, so they can
 * be asked in any order; `mistake` is the one that judges every argument, using the tables of Qt's
 * options to tell those from typing errors. The tables are built during static initialization, so
 * `mistake` must not be called from another file's static initializer.
 */
#include "Quelp/shell/Switches.h"

namespace {

// The options of Qt's application object, which it takes out of the command line itself; they
// may be written with one dash or two.
const QStringList qtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("name"),
    QStringLiteral("title"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
};
// These take no value, so `mistake` steps over the flag alone and still checks the argument after
// it.
const QStringList qtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};
// Written "-style=fusion" and the like.
const QStringList qtOptionsWithEquals = {QStringLiteral("style"), QStringLiteral("stylesheet"),
                                         QStringLiteral("qmljsdebugger")};

// Whole-argument matches, except for the self-test prefix: "--self-test" and "--self-test-phone"
// both pass, while "--settings-x" does not. A new switch has to be added to this list too, or
// `mistake` reports it as unknown.
bool isOurs(const QString &argument) {
    for (const char *name :
         {Switches::safariAddonState, Switches::connectClaudeCode, Switches::disconnectClaudeCode,
          Switches::quickPaste, Switches::settings, Switches::help, Switches::version,
          Switches::renderUI})
        if (argument == QLatin1String(name))
            return true;
    return argument == u"-h" || argument.startsWith(QLatin1String(Switches::selfTestPrefix));
}

// The option's name without its dashes, when it is written like one of Qt's.
QString qtName(const QString &argument) {
    // Two dashes are tested first: "--platform" also starts with one, and would otherwise give
    // "-platform", which is in no table.
    if (argument.startsWith(u"--"))
        return argument.mid(2);
    if (argument.startsWith(u'-'))
        return argument.mid(1);
    // The empty name is in none of the tables, so a plain word falls through to the "unexpected
    // argument" message.
    return {};
}

// For "style=fusion" the sign is at 5 and the name before it is "style". Requiring more than 0
// turns down both a missing sign (-1) and an empty name ("=fusion"). "platform=offscreen" fails as
// well, since "platform" is not in this table.
bool isQtEqualsForm(const QString &name) {
    const qsizetype equals = name.indexOf(u'=');
    return equals > 0 && qtOptionsWithEquals.contains(name.left(equals));
}

} // namespace

namespace Switches {

// The first entry is the program's path, which `mid(1)` leaves out.
bool wantsHelp(const QStringList &arguments) {
    return arguments.mid(1).contains(QLatin1String(help)) ||
           arguments.mid(1).contains(QStringLiteral("-h"));
}

bool wantsVersion(const QStringList &arguments) {
    return arguments.mid(1).contains(QLatin1String(version));
}

QString usage() {
    return QStringLiteral(
        "Usage: quelp [SWITCH]...\n"
        "Quelp tells you when your AI chats and Claude Code are done or waiting for you.\n"
        "Without a switch it starts in the tray; if it is running already, the running one is\n"
        "told and this start ends.\n"
        "\n"
        "  --quick-paste             open the running Quelp's quick-paste panel (for a\n"
        "                            shortcut of your desktop's own) and exit at once\n"
        "  --settings                open the running Quelp's settings window and exit\n"
        "  --connect-claude-code     add Quelp's hooks to Claude Code's settings, print the\n"
        "                            result and exit\n"
        "  --disconnect-claude-code  remove those hooks, print the result and exit\n"
        "  --safari-addon-state      print the Safari add-on's state (\"on\", \"off\",\n"
        "                            \"missing\" or \"no answer\") and exit with 0, 2, 3 or 4\n"
        "  --self-test...            run without recording anything (for test runs)\n"
        "  --self-test-phone         the same, and still send alerts to the phone\n"
        "  --render-ui               keep the usage counts in a temporary folder (for\n"
        "                            rendering the windows)\n"
        "  -h, --help                print this help and exit\n"
        "      --version             print the version and exit\n"
        "\n"
        "Settings are read at start from ~/.config/Quelp/Quelp.ini.\n");
}

// QUELP_VERSION has to be a quoted string literal, since QStringLiteral works on literals only.
QString versionText() {
    return QStringLiteral("Quelp ") + QStringLiteral(QUELP_VERSION) + QLatin1Char('\n');
}

// For "quelp -platform offscreen --settings", i = 1 matches "platform" and skips 2, then 3 is
// ours: no mistake. With "quelp -sync now", 1 is a flag and "now" is reported.
std::optional<QString> mistake(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (isOurs(argument))
            continue;
        const QString name = qtName(argument);
        if (qtOptionsWithValue.contains(name)) {
            // The value is not looked at, so it may begin with a dash. When the option comes last,
            // this steps past the end and the loop simply finishes.
            ++i; // its value
            continue;
        }
        if (qtFlags.contains(name) || isQtEqualsForm(name))
            continue;
        // A lone "-" or "--" ends up here too, as its name is empty.
        if (argument.startsWith(u'-'))
            return QStringLiteral("unknown switch \"%1\"").arg(argument);
        return QStringLiteral("unexpected argument \"%1\"").arg(argument);
    }
    return std::nullopt;
}

// The outer loop runs over the arguments, not the switches, so their order on the command line
// decides.
std::optional<InstanceRequest> request(const QStringList &arguments) {
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String(quickPaste))
            return InstanceRequest::quickPaste;
        if (argument == QLatin1String(settings))
            return InstanceRequest::settings;
    }
    return std::nullopt;
}

bool wantsSafariAddonState(const QStringList &arguments) {
    return arguments.contains(QLatin1String(safariAddonState));
}

ClaudeCode claudeCode(const QStringList &arguments) {
    if (arguments.contains(QLatin1String(connectClaudeCode)))
        return ClaudeCode::connect;
    if (arguments.contains(QLatin1String(disconnectClaudeCode)))
        return ClaudeCode::disconnect;
    return ClaudeCode::none;
}

// Adds no line feed, unlike `usage` and `versionText`; an empty message leaves the blank in front.
QString claudeCodeLine(const QString &message, bool connected) {
    return message + QLatin1Char(' ') +
           (connected ? QStringLiteral("(connected)") : QStringLiteral("(not connected)"));
}

} // namespace Switches
