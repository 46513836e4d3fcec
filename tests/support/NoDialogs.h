#pragma once

#include "Quelp/instructions/InstructionDialogs.h"

#include <optional>

// Instruction dialogs that nobody answers: every panel is cancelled, alerts go nowhere.
class NoDialogs : public InstructionDialogs {
public:
    void bringToFront() override {}
    std::optional<QString> chooseSaveLocation(const QString &, const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFileToOpen() override { return std::nullopt; }
    void showAlert(const QString &, const QString &) override {}
};
