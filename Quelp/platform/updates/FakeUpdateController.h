#pragma once

#include "Quelp/platform/updates/UpdateController.h"

#include <functional>

// Stand-in for tests: counts the calls and runs what the test scripted for each check.
class FakeUpdateController : public UpdateController {
    Q_OBJECT
public:
    using UpdateController::UpdateController;

    void startUpdater() override {
        ++starts;
        checkForUpdates();
    }
    void checkForUpdates() override {
        ++checks;
        if (onCheck)
            onCheck();
    }

    std::function<void()> onCheck;
    int starts = 0;
    int checks = 0;
};
