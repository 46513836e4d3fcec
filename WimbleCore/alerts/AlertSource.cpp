/*
 * Translates alert sources to and from their wire names and supplies their words for
 * notifications. The reverse lookup compares against rawValue for each entry of allAlertSources,
 * so each wire name is spelled once, but a new source must join that list to be recognised.
 */
#include "WimbleCore/alerts/AlertSource.h"

std::optional<AlertSource> alertSourceFromRaw(const QString &raw) {
    for (AlertSource source : allAlertSources) {
        // The match is exact and case-sensitive: "claude" is found, "Claude" is not.
        if (rawValue(source) == raw) {
            return source;
        }
    }
    return std::nullopt;
}

QString rawValue(AlertSource source) {
    switch (source) {
    case AlertSource::claudeCode:
        return QStringLiteral("claude_code");
    case AlertSource::claudeWeb:
        return QStringLiteral("claude");
    case AlertSource::chatgptWeb:
        return QStringLiteral("chatgpt");
    case AlertSource::geminiWeb:
        return QStringLiteral("gemini");
    case AlertSource::claudeDesktop:
        return QStringLiteral("claude_desktop");
    case AlertSource::chatgptDesktop:
        return QStringLiteral("chatgpt_desktop");
    }
    // Reached only by a value that is none of the enumerators; leaving out a default case lets
    // compilers warn when a new source isn't handled.
    return {};
}

QString displayName(AlertSource source) {
    switch (source) {
    case AlertSource::claudeCode:
        return QStringLiteral("Claude Code");
    case AlertSource::claudeWeb:
    case AlertSource::claudeDesktop:
        return QStringLiteral("Claude");
    case AlertSource::chatgptWeb:
    case AlertSource::chatgptDesktop:
        return QStringLiteral("ChatGPT");
    case AlertSource::geminiWeb:
        return QStringLiteral("Gemini");
    }
    return {};
}

QString contextLabel(AlertSource source) {
    return source == AlertSource::claudeCode ? QStringLiteral("Project") : QStringLiteral("Chat");
}
