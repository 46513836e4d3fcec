#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

// Stand-in for tests.
class FakeDisplayProbe : public DisplayProbe {
public:
    explicit FakeDisplayProbe(bool present) : m_present(present) {}
    bool hasDisplay() const override { return m_present; }

private:
    bool m_present;
};
