#pragma once

#include <QString>
#include <optional>

// Which limit a service named: the 5-hour one (the fixed window of Claude and Gemini, the
// rolling 5 hours of ChatGPT) or the one over 7 days.
enum class LimitScope { window, weekly };

// "window" or "weekly".
QString rawValue(LimitScope scope);
std::optional<LimitScope> limitScopeFromRaw(const QString &raw);
