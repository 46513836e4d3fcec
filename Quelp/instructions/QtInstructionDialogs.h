#pragma once

#include "Quelp/instructions/InstructionDialogs.h"

// The panels and alerts as Qt dialogs, kept above other windows.
class QtInstructionDialogs : public InstructionDialogs {
public:
    void bringToFront() override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName,
                                              const QString &message) override;
    std::optional<QString> chooseFileToOpen() override;
    void showAlert(const QString &message, const QString &informativeText) override;
};
