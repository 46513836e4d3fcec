#pragma once

#include "Quelp/platform/autostart/LoginItemService.h"

// In-memory stand-in for tests: a status to report, failures to return, and a count of calls.
class FakeLoginItem : public LoginItemService {
public:
    Status status() const override { return current; }
    std::optional<QString> registerApp() override {
        ++registers;
        if (failure)
            return failure;
        current = Status::enabled;
        return std::nullopt;
    }
    std::optional<QString> unregisterApp() override {
        ++unregisters;
        if (failure)
            return failure;
        current = Status::notRegistered;
        return std::nullopt;
    }

    Status current = Status::notRegistered;
    std::optional<QString> failure;
    int registers = 0;
    int unregisters = 0;
};
