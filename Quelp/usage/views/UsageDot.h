#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/UsageLevel.h"
#include "WimbleCore/usage/UsageSnapshot.h"

#include <QColor>
#include <QString>

// The tray title's usage dot and count for the headline limit: the same levels as the cards,
// but red whenever the service shows its limit, and drawn in the desktop's plain red, orange
// and green rather than the cards' colours.
namespace UsageDot {

// Red while `snapshot` shows a limit; green while the learned count is below 1; otherwise the
// level of current / typical as a percentage (80 % yellow, 95 % red).
UsageLevel level(const UsageSnapshot &snapshot, const LearnedLimit &learned);
// Red, orange (for yellow) or green.
QColor color(UsageLevel level);
// "12 of ~45".
QString count(const LearnedLimit &learned);

} // namespace UsageDot
