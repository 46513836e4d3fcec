/*
 * Both lookups turn stored codes into X keycodes and ask a keymap made for that call; character()
 * gives nothing when a step fails, keyCode() falls back to V.
 */
#include "Quelp/hotkey/KeyboardLayout.h"

#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"

std::optional<QString> KeyboardLayout::character(qint64 code) const {
    const auto keycode = StoredKeyCodes::xKeycode(code);
    if (!keycode)
        return std::nullopt;
    const std::unique_ptr<Keymap> keymap = m_current ? m_current() : nullptr;
    if (!keymap)
        return std::nullopt;
    return keymap->character(*keycode);
}

qint64 KeyboardLayout::keyCode(QChar c) const {
    const std::unique_ptr<Keymap> keymap = m_current ? m_current() : nullptr;
    if (!keymap)
        return StoredKeyCodes::vKey;
    const QString wanted(c);
    // One keymap serves the whole scan. The lowest code wins: if 9 and 50 both typed `c`, 9 is
    // returned.
    for (qint64 code = 0; code <= 127; ++code) {
        const auto keycode = StoredKeyCodes::xKeycode(code);
        if (!keycode)
            continue;
        const auto text = keymap->character(*keycode);
        if (text && text->toLower() == wanted)
            return code;
    }
    return StoredKeyCodes::vKey;
}
