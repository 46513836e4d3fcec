#pragma once

#include <QString>
#include <array>
#include <optional>

// The user's text size. The setting stores the raw value (0, 1, 2).
enum class TextSize { standard = 0, large = 1, extraLarge = 2 };

inline constexpr std::array<TextSize, 3> allTextSizes{TextSize::standard, TextSize::large,
                                                      TextSize::extraLarge};

namespace TextSizes {
// "Standard", "Large", "Extra large".
QString label(TextSize size);
// 1.0, 1.2, 1.45.
double scale(TextSize size);
// The size with this raw value; none outside 0 to 2.
std::optional<TextSize> fromRaw(qint64 raw);
// The factor of a stored raw value: any value outside 0 to 2 gives 1.0.
double scaleOfRaw(qint64 raw);
} // namespace TextSizes
