#pragma once

#include <QString>
#include <array>
#include <optional>

// Where an alert comes from. The raw value is the wire name: what the browser add-ons send as
// "source", what the log line and the alert records show, and the phone alert's source text.
enum class AlertSource {
    claudeCode,
    claudeWeb,
    chatgptWeb,
    geminiWeb,
    claudeDesktop,
    chatgptDesktop
};

inline constexpr std::array<AlertSource, 6> allAlertSources{
    AlertSource::claudeCode, AlertSource::claudeWeb,     AlertSource::chatgptWeb,
    AlertSource::geminiWeb,  AlertSource::claudeDesktop, AlertSource::chatgptDesktop};

// The source with this exact wire name, or none.
std::optional<AlertSource> alertSourceFromRaw(const QString &raw);

// "claude_code", "claude", "chatgpt", "gemini", "claude_desktop", "chatgpt_desktop".
QString rawValue(AlertSource source);
// The service's name; the web and desktop cases of one service share it.
QString displayName(AlertSource source);
// The word in front of the name in a notification body: "Project" or "Chat".
QString contextLabel(AlertSource source);
