#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

// The AI services whose messages the usage meter counts.
enum class UsageServiceID { claude, chatgpt, gemini };

// Every service, in the order the meter and its views go through them.
inline constexpr std::array<UsageServiceID, 3> allUsageServices{
    UsageServiceID::claude, UsageServiceID::chatgpt, UsageServiceID::gemini};

// "claude", "chatgpt", "gemini": the names in files, settings keys and add-on events.
QString rawValue(UsageServiceID service);
// Exact, case-sensitive; any other text is no service.
std::optional<UsageServiceID> usageServiceFromRaw(const QString &raw);

// "Claude", "ChatGPT", "Gemini".
QString displayName(UsageServiceID service);
// Claude and Gemini open a fixed 5-hour window at the first message of a burst; ChatGPT counts a
// rolling 5 hours instead.
bool hasWindowLimit(UsageServiceID service);
QString usagePageButton(UsageServiceID service);
QUrl usagePageURL(UsageServiceID service);
