#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

// Stand-in for tests.
class FakeDisplayProbe : public DisplayProbe {
public:
    explicit FakeDisplayProbe(bool present) : present_(present) {}
    bool hasDisplay() const override { return present_; }

private:
    bool present_;
};
