#pragma once

#include "WimbleCore/usage/LimitScope.h"

// One learned limit of one service: where the user usually ran out, and where they are now.
struct LearnedLimit {
    LimitScope scope = LimitScope::window;
    int typical = 0; // the learned number of messages at which the user ran out
    int times = 0;   // how many past limit events it rests on (1 to 5)
    int current = 0; // the window count for `window`, the week count for `weekly`

    LearnedLimit() = default;
    LearnedLimit(LimitScope scope_, int typical_, int times_, int current_)
        : scope(scope_), typical(typical_), times(times_), current(current_) {}

    // current / typical (may exceed 1); 0 when typical is 0 or less.
    double fraction() const { return typical <= 0 ? 0.0 : static_cast<double>(current) / typical; }

    bool operator==(const LearnedLimit &other) const = default;
};
