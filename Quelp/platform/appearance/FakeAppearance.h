/*
 * Holds a look in memory and announces changes to it, so code listening to DesktopAppearance can
 * be driven without a desktop.
 */
#pragma once

#include "Quelp/platform/appearance/DesktopAppearance.h"

// Stand-in for tests: the look a test sets.
class FakeAppearance : public DesktopAppearance {
    Q_OBJECT
public:
    explicit FakeAppearance(DesktopLook look = {}, QObject *parent = nullptr)
        : DesktopAppearance(parent), m_look(look) {}

    DesktopLook look() const override { return m_look; }
    void setLook(const DesktopLook &look) {
        // Setting an equal look emits nothing.
        if (look == m_look)
            return;
        m_look = look;
        emit lookChanged();
    }

private:
    DesktopLook m_look;
};
