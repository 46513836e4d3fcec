#pragma once

#include <QString>
#include <optional>

// What happened: an answer is finished, or the AI waits for the user.
enum class AlertKind { done, needsYou };

// "done" or "needs_you" exactly; anything else (also "needs you") gives none.
std::optional<AlertKind> alertKindFromRaw(const QString &raw);

QString rawValue(AlertKind kind);
// "done" or "needs you".
QString phrase(AlertKind kind);
