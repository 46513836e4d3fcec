#include "Quelp/shell/Switches.h"

namespace Switches {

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

QString claudeCodeLine(const QString &message, bool connected) {
    return message + QLatin1Char(' ') +
           (connected ? QStringLiteral("(connected)") : QStringLiteral("(not connected)"));
}

} // namespace Switches
