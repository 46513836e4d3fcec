/*
 * Turns pointer and key calls into fake-input requests on a Wayland connection of its own. The
 * constructor connects, lets the registry announce its globals to the listener, which binds the
 * input object, and then authenticates. Each input method checks ready(), queues its requests and
 * ends in sent(), whose round trip delivers them. If connecting or binding fails, the input
 * pointer stays null and these methods return false.
 */
#include "tests/support/KWinInput.h"

#include "fake-input-client-protocol.h"

#include <cstring>
#include <wayland-client.h>

struct KWinInput::Connection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    org_kde_kwin_fake_input *input = nullptr;

    // The proxies go before the display, because disconnecting frees the connection they belong
    // to.
    ~Connection() {
        if (input)
            org_kde_kwin_fake_input_destroy(input);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

// Version 4 has the keyboard.
constexpr uint32_t fakeInputVersion = 4;

void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
            uint32_t version) {
    auto *c = static_cast<KWinInput::Connection *>(data);
    // The first match is kept. A compositor offering version 3 leaves `input` null, and one
    // offering 5 is still bound at 4.
    if (!c->input && version >= fakeInputVersion &&
        std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        c->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
}

// libwayland aborts the client when an event meets a null handler, so the listener needs this
// entry too.
void globalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{global, globalRemoved};

constexpr uint32_t pressed = 1;
constexpr uint32_t released = 0;

} // namespace

KWinInput::KWinInput() : m_c(std::make_unique<Connection>()) {
    m_c->display = wl_display_connect(nullptr);
    if (!m_c->display)
        return;
    m_c->registry = wl_display_get_registry(m_c->display);
    wl_registry_add_listener(m_c->registry, &registryListener, m_c.get());
    // The globals arrive as events during this round trip; `input` is not settled before it.
    wl_display_roundtrip(m_c->display);
    if (m_c->input)
        org_kde_kwin_fake_input_authenticate(m_c->input, "Quelp tests", "input for a test");
    sent();
}

KWinInput::~KWinInput() = default;

bool KWinInput::ready() const {
    return m_c->input != nullptr && wl_display_get_error(m_c->display) == 0;
}

bool KWinInput::sent() const {
    return m_c->display && wl_display_roundtrip(m_c->display) >= 0;
}

bool KWinInput::movePointer(double dx, double dy) {
    if (!ready())
        return false;
    org_kde_kwin_fake_input_pointer_motion(m_c->input, wl_fixed_from_double(dx),
                                           wl_fixed_from_double(dy));
    return sent();
}

bool KWinInput::movePointerTo(double x, double y) {
    if (!ready())
        return false;
    // Wayland's fixed-point numbers have 8 fractional bits: 1.5 travels as 384, and steps finer
    // than 1/256 are lost.
    org_kde_kwin_fake_input_pointer_motion_absolute(m_c->input, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    return sent();
}

bool KWinInput::click(unsigned button) {
    if (!ready())
        return false;
    org_kde_kwin_fake_input_button(m_c->input, button, pressed);
    org_kde_kwin_fake_input_button(m_c->input, button, released);
    return sent();
}

bool KWinInput::key(unsigned code, bool down) {
    if (!ready())
        return false;
    org_kde_kwin_fake_input_keyboard_key(m_c->input, code, down ? pressed : released);
    return sent();
}

bool KWinInput::tapKey(unsigned code) {
    return key(code, true) && key(code, false);
}
