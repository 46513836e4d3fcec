/*
 * Wraps an xkbcommon context, keymap and state to answer what text a key types. The two factories
 * build these three in that order, from the X server or from layout names, and hand them to a
 * Keymap that owns them. character() then takes the active group from the state and the symbol
 * from the keymap.
 */
#include "Quelp/platform/keyboard/Keymap.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

Keymap::Keymap(xkb_context *context, xkb_keymap *keymap, xkb_state *state)
    : m_context(context), m_keymap(keymap), m_state(state) {}

// Drops the one reference to each object that the factories passed in.
Keymap::~Keymap() {
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::unique_ptr<Keymap> Keymap::fromServer(Display *display) {
    if (!display)
        return nullptr;
    xcb_connection_t *connection = XGetXCBConnection(display);
    if (!connection)
        return nullptr;
    // Must come before the other xkb_x11 calls, which rely on the extension being set up on this
    // connection.
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap *keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // Until a Keymap exists nothing owns these objects, so each failure from here on releases by
    // hand what was already made.
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    // Copies the server's present state, including its active group. It is a snapshot: a later
    // layout switch needs a new Keymap.
    xkb_state *state = xkb_x11_state_new_from_device(keymap, connection, device);
    if (!state) {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Keymap>(new Keymap(context, keymap, state));
}

std::unique_ptr<Keymap> Keymap::fromNames(const QString &layout, const QString &variant) {
    // Keeps the XKB_DEFAULT_* environment variables from filling in names, so the result depends
    // on the arguments and the rules and model set below.
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return nullptr;
    // The rule names hold bare pointers into these byte arrays, which must live until the keymap
    // is compiled.
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layoutName.constData();
    names.variant = variantName.isEmpty() ? nullptr : variantName.constData();
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    xkb_state *state = xkb_state_new(keymap);
    return std::unique_ptr<Keymap>(new Keymap(context, keymap, state));
}

std::optional<QString> Keymap::character(unsigned keycode) const {
    // The active group of the state, at the key's first level: what the key types with no
    // modifier held.
    const xkb_layout_index_t group = xkb_state_key_get_layout(m_state, keycode);
    // The keymap has no such key, or the key has no groups.
    if (group == XKB_LAYOUT_INVALID)
        return std::nullopt;
    const xkb_keysym_t *syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, 0, &syms);
    if (count < 1)
        return std::nullopt;
    char text[16] = {};
    // The length counts the closing zero: "a" gives 2 and "é" gives 3.
    const int length = xkb_keysym_to_utf8(syms[0], text, sizeof text);
    if (length <= 1) // 0: no text for the symbol; the count includes the closing zero
        return std::nullopt;
    const QString result = QString::fromUtf8(text);
    // Some keys, such as Return and Escape, yield control characters; these do not count as typed
    // text.
    if (result.isEmpty() || !result.at(0).isPrint())
        return std::nullopt;
    return result;
}
