#pragma once

#include <QString>
#include <optional>

// The file panels and alerts of the instruction store's import and export, behind a small
// interface so that tests answer them.
class InstructionDialogs {
public:
    virtual ~InstructionDialogs() = default;

    // Brings the program to the front, even while another application is active.
    virtual void bringToFront() = 0;

    // A modal save panel for JSON files, proposing `proposedName` and showing `message`; the chosen
    // location, or nothing when the user cancels.
    virtual std::optional<QString> chooseSaveLocation(const QString &proposedName,
                                                      const QString &message) = 0;

    // A modal open panel for one JSON file; the chosen file, or nothing when the user cancels.
    virtual std::optional<QString> chooseFileToOpen() = 0;

    // A modal alert with a message, an informative text and one OK button.
    virtual void showAlert(const QString &message, const QString &informativeText) = 0;
};
