#pragma once

#include <QtGlobal>
#include <optional>

// The settings keep the shortcut as the key codes and modifier mask the program has always
// stored (ANSI key positions, Space is 49; command 0x100, shift 0x200, option 0x800, control
// 0x1000). This is the one table that turns them into X keys: key codes by position (the X key
// code of the key at the same place on the keyboard), modifiers as X modifier bits.
namespace StoredKeyCodes {

inline constexpr qint64 command = 0x100;
inline constexpr qint64 shift = 0x200;
inline constexpr qint64 option = 0x800;
inline constexpr qint64 control = 0x1000;

inline constexpr qint64 spaceKey = 49;
inline constexpr qint64 vKey = 9;

// X modifier bits (as X.h defines them).
inline constexpr unsigned xShift = 1u << 0;
inline constexpr unsigned xLock = 1u << 1;
inline constexpr unsigned xControl = 1u << 2;
inline constexpr unsigned xMod1 = 1u << 3; // Alt
inline constexpr unsigned xMod4 = 1u << 6; // Super

// The X key code of the key at the position of a stored key code; absent for codes without a
// key on a PC keyboard.
std::optional<unsigned> xKeycode(qint64 code);
// The stored key code of an X key code; absent when the table has none.
std::optional<qint64> fromXKeycode(unsigned keycode);
// Control to Ctrl, option to Alt, shift to Shift, command to Super; other bits are ignored.
unsigned xModifiers(qint64 mask);

} // namespace StoredKeyCodes
