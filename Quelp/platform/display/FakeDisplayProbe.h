/*
 * Gives back two independent answers fixed at construction; FakeDisplayProbe(true) alone means a
 * display without an X server, as under plain Wayland.
 */
#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

// Stand-in for tests.
class FakeDisplayProbe : public DisplayProbe {
public:
    explicit FakeDisplayProbe(bool present, bool xServer = false)
        : m_present(present), m_xServer(xServer) {}
    bool hasDisplay() const override { return m_present; }
    bool xServerAnswers() const override { return m_xServer; }

private:
    bool m_present;
    bool m_xServer;
};
