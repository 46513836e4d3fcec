#include "Quelp/instructions/QtInstructionDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kJsonFilter = QStringLiteral("JSON files (*.json)");
constexpr int alertWidth = 380;

// The dialogs float above other windows, as the panels of a tray program must.
void keepOnTop(QWidget &dialog) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// Where the dialogs open: the documents folder when there is one, else the home folder; never
// the folder the program happened to be started in.
QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && documents != QDir::homePath() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

std::optional<QString> runFileDialog(QFileDialog &dialog) {
    keepOnTop(dialog);
    dialog.setNameFilter(kJsonFilter);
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
    // A short title a title bar can show; the longer message under the fields, where the
    // dialog is our own (a desktop's own dialog has no place for it).
    dialog.setWindowTitle(QtInstructionDialogs::saveTitle);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        auto *note = new QLabel(message, &dialog);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setObjectName(QStringLiteral("saveMessage"));
        grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const QString folder = startFolder();
    dialog.setDirectory(folder);
    dialog.selectFile(QDir(folder).filePath(proposedName));
    return runFileDialog(dialog);
}

std::optional<QString> QtInstructionDialogs::chooseFileToOpen() {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(startFolder());
    return runFileDialog(dialog);
}

void QtInstructionDialogs::showAlert(const QString &message, const QString &informativeText) {
    QMessageBox box;
    keepOnTop(box);
    box.setWindowTitle(QStringLiteral("Quelp"));
    box.setText(message);
    box.setInformativeText(informativeText);
    box.setStandardButtons(QMessageBox::Ok);
    // A short message makes a narrow box whose title bar cuts even "Quelp": room for both.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(alertWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}
