#pragma once

#include <QStringList>

// The command-line switches. Every comparison is an exact, case-sensitive match against a whole
// argument, at any position. The self-test switches are read by SelfTestRun.
namespace Switches {

inline constexpr const char *safariAddonState = "--safari-addon-state";
inline constexpr const char *connectClaudeCode = "--connect-claude-code";
inline constexpr const char *disconnectClaudeCode = "--disconnect-claude-code";

// "--safari-addon-state": answer the Safari add-on question and exit; nothing else starts.
bool wantsSafariAddonState(const QStringList &arguments);

enum class ClaudeCode { none, connect, disconnect };
// Which Claude Code switch applies: connecting wins when both are given.
ClaudeCode claudeCode(const QStringList &arguments);

// The line a Claude Code switch prints: the connector's message (empty when it has none), a
// blank, and "(connected)" or "(not connected)".
QString claudeCodeLine(const QString &message, bool connected);

} // namespace Switches
