#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/UsageServiceID.h"
#include "WimbleCore/usage/UsageSnapshot.h"

#include <QString>
#include <functional>
#include <optional>

// What the tray shows beside the frog: the usage title (a coloured dot, then "12 of ~40") and
// the spoken label. A tray icon has no title text, so the title and the label go into the
// icon's tooltip and the dot is drawn as a badge on the icon.
namespace MenuBarLabel {

enum class Dot { green, orange, red };

struct Usage {
    Dot dot = Dot::green;
    QString title; // " ● 12 of ~40"
    QString line;  // "Claude: 12 messages since 9:41 AM. ...."
};

// Red while a limit shows; else by how far `current` is toward `typical` (80 % orange, 95 %
// red); a typical below 1 is green.
Dot dot(const LearnedLimit &learned, bool limitShown);
QString title(const LearnedLimit &learned);
// The full usage line of the headline service.
QString line(UsageServiceID service, const LearnedLimit &learned, const UsageSnapshot &snapshot,
             const std::function<QString(const QDateTime &)> &time);
// The label: playful "Quelp." + sentence + usage line, plain "Quelp" or "Quelp. " + line.
QString spokenLabel(bool playful, const QString &spoken, const std::optional<QString> &usageLine);
// Title and label together, as the tooltip shows them.
QString tooltip(const QString &title, const QString &label);

} // namespace MenuBarLabel
