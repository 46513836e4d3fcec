#include "Quelp/paste/MessageBoxNotice.h"

#include <QMessageBox>

void MessageBoxNotice::show(const QString &message, const QString &details) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(message);
    box.setInformativeText(details);
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.activateWindow();
    box.exec();
}
