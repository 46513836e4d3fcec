#include "Quelp/instructions/QtInstructionDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kJsonFilter = QStringLiteral("JSON files (*.json)");

// The dialogs float above other windows, as the panels of a tray program must.
void keepOnTop(QWidget &dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowModality(Qt::ApplicationModal);
}

std::optional<QString> runFileDialog(QFileDialog &dialog) {
    keepOnTop(dialog);
    dialog.setNameFilter(kJsonFilter);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace

void QtInstructionDialogs::bringToFront() {
    if (QWidget *window = QApplication::activeWindow()) {
        window->raise();
        window->activateWindow();
    }
}

std::optional<QString> QtInstructionDialogs::chooseSaveLocation(const QString &proposedName,
                                                                const QString &message) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setWindowTitle(message);
    dialog.selectFile(proposedName);
    return runFileDialog(dialog);
}

std::optional<QString> QtInstructionDialogs::chooseFileToOpen() {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

void QtInstructionDialogs::showAlert(const QString &message, const QString &informativeText) {
    QMessageBox box;
    keepOnTop(box);
    box.setText(message);
    box.setInformativeText(informativeText);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
