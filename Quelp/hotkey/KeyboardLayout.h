#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Keymap;

// What the keys of the user's current layout type, by the stored key codes (see StoredKeyCodes).
// The layout is read afresh on every call, so a switch of layout applies to the next one.
class KeyboardLayout {
public:
    using Current = std::function<std::unique_ptr<Keymap>()>;
    explicit KeyboardLayout(Current current) : m_current(std::move(current)) {}

    // The text a key types with no modifier held; absent when it types nothing or the layout
    // cannot be read.
    std::optional<QString> character(qint64 code) const;
    // The first stored key code from 0 to 127 that types `c` (compared lower-cased); the V key's
    // code when none does.
    qint64 keyCode(QChar c) const;

private:
    Current m_current;
};
