/*
 * Translates stored shortcuts to X key codes and modifier bits, and key codes back again. Both
 * directions scan the same two tables, so a new pair serves both at once. Key codes match by
 * position, whatever the layout types there.
 */
#include "Quelp/platform/keyboard/StoredKeyCodes.h"

#include <array>
#include <utility>

namespace {

// Stored key code -> Linux input key code (X key codes are these plus 8).
constexpr std::array<std::pair<qint64, unsigned>, 86> positions{{
    {0, 30},   {1, 31},   {2, 32},   {3, 33},    {4, 35},    {5, 34},    {6, 44},   {7, 45},
    {8, 46},   {9, 47},   {10, 86},  {11, 48},   {12, 16},   {13, 17},   {14, 18},  {15, 19},
    {16, 21},  {17, 20},  {18, 2},   {19, 3},    {20, 4},    {21, 5},    {22, 7},   {23, 6},
    {24, 13},  {25, 10},  {26, 8},   {27, 12},   {28, 9},    {29, 11},   {30, 27},  {31, 24},
    {32, 22},  {33, 26},  {34, 23},  {35, 25},   {36, 28},   {37, 38},   {38, 36},  {39, 40},
    {40, 37},  {41, 39},  {42, 43},  {43, 51},   {44, 53},   {45, 49},   {46, 50},  {47, 52},
    {48, 15},  {49, 57},  {50, 41},  {51, 14},   {53, 1},    {65, 83},   {67, 55},  {69, 78},
    {71, 69},  {75, 98},  {76, 96},  {78, 74},   {81, 117},  {82, 82},   {83, 79},  {84, 80},
    {85, 81},  {86, 75},  {87, 76},  {88, 77},   {89, 71},   {91, 72},   {92, 73},  {96, 63},
    {97, 64},  {98, 65},  {99, 61},  {100, 66},  {101, 67},  {103, 87},  {109, 68}, {111, 88},
    {118, 62}, {120, 60}, {122, 59}, {123, 105}, {124, 106}, {125, 108},
}};
// Kept apart so the table above stays one screen: Up, Home, PageUp, forward delete, End,
// PageDown, Help (Insert).
constexpr std::array<std::pair<qint64, unsigned>, 7> more{{
    {126, 103},
    {115, 102},
    {116, 104},
    {117, 111},
    {119, 107},
    {121, 109},
    {114, 110},
}};

// Stored 49 (Space) maps to input code 57, and so to X key code 65.
constexpr unsigned xOffset = 8;

} // namespace

namespace StoredKeyCodes {

// Stored code 0 is a real key, so a missing entry is reported as an absent value and not as 0.
std::optional<unsigned> xKeycode(qint64 code) {
    for (const auto &[mac, input] : positions)
        if (mac == code)
            return input + xOffset;
    for (const auto &[mac, input] : more)
        if (mac == code)
            return input + xOffset;
    return std::nullopt;
}

// Each input code stands in the tables once, so this exactly reverses xKeycode: 55 is 47 + 8,
// which gives back 9. A repeated input code would make the first entry win. The offset is added to
// the table's side because subtracting it from a key code below 8 would wrap around.
std::optional<qint64> fromXKeycode(unsigned keycode) {
    for (const auto &[mac, input] : positions)
        if (input + xOffset == keycode)
            return mac;
    for (const auto &[mac, input] : more)
        if (input + xOffset == keycode)
            return mac;
    return std::nullopt;
}

// Bits are translated one by one, since the two masks order them differently: 0x300 (command and
// shift) becomes 0x40 | 0x01 = 0x41.
unsigned xModifiers(qint64 mask) {
    unsigned bits = 0;
    if (mask & control)
        bits |= xControl;
    if (mask & option)
        bits |= xMod1;
    if (mask & shift)
        bits |= xShift;
    if (mask & command)
        bits |= xMod4;
    return bits;
}

} // namespace StoredKeyCodes
