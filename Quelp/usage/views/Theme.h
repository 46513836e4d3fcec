#pragma once

#include "WimbleCore/usage/UsageLevel.h"

#include <QColor>

struct Look;

// The colour of each usage level: green in the accent text colour, yellow and red in fixed
// colours that turn darker under high contrast (lighter on the black window of a dark look,
// where the darker ones would hardly show), unknown in the secondary text colour.
namespace Theme {

QColor color(UsageLevel level, const Look &look);

} // namespace Theme
