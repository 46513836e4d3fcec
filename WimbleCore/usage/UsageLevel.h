#pragma once

#include <QString>
#include <optional>

// The colour level of a usage percentage, as the usage views show it.
enum class UsageLevel { green, yellow, red, unknown };

// "green", "yellow", "red", "unknown".
QString rawValue(UsageLevel level);
// Below 80: green; 80 up to 95: yellow; 95 or more: red; no percentage: unknown.
UsageLevel usageLevelOf(std::optional<double> percent);
