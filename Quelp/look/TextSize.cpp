/*
 * Gives each text size its name and font factor, and turns stored numbers into sizes. A number is
 * checked before it becomes a TextSize, so one out of range ends as a factor of 1.0.
 */
#include "Quelp/look/TextSize.h"

namespace TextSizes {

QString label(TextSize size) {
    switch (size) {
    case TextSize::standard:
        return QStringLiteral("Standard");
    case TextSize::large:
        return QStringLiteral("Large");
    case TextSize::extraLarge:
        break;
    }
    return QStringLiteral("Extra large");
}

double scale(TextSize size) {
    switch (size) {
    case TextSize::standard:
        return 1.0;
    case TextSize::large:
        return 1.2;
    case TextSize::extraLarge:
        break;
    }
    return 1.45;
}

std::optional<TextSize> fromRaw(qint64 raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    // The enum's values are 0, 1 and 2, so a checked number converts directly; a new size needs
    // the bound above raised with it.
    return TextSize(int(raw));
}

double scaleOfRaw(qint64 raw) {
    const auto size = fromRaw(raw);
    return size ? scale(*size) : 1.0;
}

} // namespace TextSizes
