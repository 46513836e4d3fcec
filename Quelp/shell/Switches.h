#pragma once

#include "WimbleCore/session/InstanceRequest.h"

#include <QStringList>
#include <optional>

// The command-line switches. Every comparison is an exact, case-sensitive match against a whole
// argument, at any position. The self-test switches are read by SelfTestRun.
namespace Switches {

inline constexpr const char *safariAddonState = "--safari-addon-state";
inline constexpr const char *connectClaudeCode = "--connect-claude-code";
inline constexpr const char *disconnectClaudeCode = "--disconnect-claude-code";
// Requests to the running instance: open the quick-paste panel, the settings window.
inline constexpr const char *quickPaste = "--quick-paste";
inline constexpr const char *settings = "--settings";
inline constexpr const char *help = "--help";
inline constexpr const char *version = "--version";
// Read by the usage meter: its counts go to a temporary folder (for rendering the windows).
inline constexpr const char *renderUI = "--render-ui";
// Any argument beginning with this is a self-test switch.
inline constexpr const char *selfTestPrefix = "--self-test";

// "--help" (or "-h") and "--version": answered before anything else, and nothing starts.
bool wantsHelp(const QStringList &arguments);
bool wantsVersion(const QStringList &arguments);
// What --help prints; ends with a line feed.
QString usage();
// What --version prints, "Quelp 1.2.3"; ends with a line feed.
QString versionText();

// What is wrong with the command line (the first argument that is neither one of ours nor one
// of the options Qt itself reads, such as "-platform offscreen"), or nothing. `arguments` holds
// the program's path first.
std::optional<QString> mistake(const QStringList &arguments);

// "--safari-addon-state": answer the Safari add-on question and exit; nothing else starts.
bool wantsSafariAddonState(const QStringList &arguments);

// "--quick-paste" or "--settings": hand that request to the running Quelp and exit (the first
// of them on the command line wins).
std::optional<InstanceRequest> request(const QStringList &arguments);
// What such a start prints on standard error when no Quelp runs.
inline constexpr const char *notRunning = "Quelp isn't running.\n";
inline constexpr const char *noAnswer = "Quelp is running but didn't answer.\n";

enum class ClaudeCode { none, connect, disconnect };
// Which Claude Code switch applies: connecting wins when both are given.
ClaudeCode claudeCode(const QStringList &arguments);

// The line a Claude Code switch prints: the connector's message (empty when it has none), a
// blank, and "(connected)" or "(not connected)".
QString claudeCodeLine(const QString &message, bool connected);

} // namespace Switches
