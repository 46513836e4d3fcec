#pragma once

#include <QString>
#include <memory>
#include <optional>

struct _XDisplay;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// A keyboard layout through xkbcommon: what each X key code types. Made from the X server's
// current layout (and its active group), or from layout names without a server.
class Keymap {
public:
    ~Keymap();
    Keymap(const Keymap &) = delete;
    Keymap &operator=(const Keymap &) = delete;

    // The layout the X server uses now; absent without a display or the XKB extension.
    static std::unique_ptr<Keymap> fromServer(_XDisplay *display);
    // A layout by its names, such as "us", "de", or "us" with the variant "dvorak"; absent when
    // xkbcommon does not know it.
    static std::unique_ptr<Keymap> fromNames(const QString &layout, const QString &variant = {});

    // The text a key types with no modifier held; absent for keys that type nothing (modifiers,
    // dead keys, keys the layout leaves out).
    std::optional<QString> character(unsigned keycode) const;

private:
    Keymap(xkb_context *context, xkb_keymap *keymap, xkb_state *state);

    xkb_context *m_context;
    xkb_keymap *m_keymap;
    xkb_state *m_state;
};
