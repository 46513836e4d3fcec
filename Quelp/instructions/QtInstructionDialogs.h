#pragma once

#include "Quelp/instructions/InstructionDialogs.h"

#include <QString>

// The panels and alerts as Qt dialogs, kept above other windows.
class QtInstructionDialogs : public InstructionDialogs {
public:
    // The save dialog's title; the caller's message is shown inside it.
    static inline const QString saveTitle = QStringLiteral("Save a copy");

    void bringToFront() override;
    std::optional<QString> chooseSaveLocation(const QString &proposedName,
                                              const QString &message) override;
    std::optional<QString> chooseFileToOpen() override;
    void showAlert(const QString &message, const QString &informativeText) override;
};
