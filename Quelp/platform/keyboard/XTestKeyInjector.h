#pragma once

#include "Quelp/platform/keyboard/KeyInjector.h"

class X11Connection;

// Synthetic keys through the XTest extension of the shared X connection.
class XTestKeyInjector : public KeyInjector {
public:
    explicit XTestKeyInjector(X11Connection &connection);

    bool available() const override;
    void releaseModifiers() override;
    void tapWithControl(unsigned keycode) override;

private:
    X11Connection &m_connection;
    bool m_extension = false;
};
