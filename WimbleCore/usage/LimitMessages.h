#pragma once

#include "WimbleCore/usage/LimitScope.h"

#include <QRegularExpression>
#include <QString>

// Recognising the services' own "you've reached your limit" messages, and which limit they name.
namespace LimitMessages {

// The limit-message pattern, searched case-insensitively anywhere in a text.
const QString &pattern();
// `pattern` compiled once, case-insensitive, with Unicode word characters.
const QRegularExpression &expression();
// Whether the text holds a limit message.
bool matches(const QString &text);

// `weekly` when "week" or "weekly" occurs as a whole word (any case), else `window`.
LimitScope scope(const QString &text);

} // namespace LimitMessages
