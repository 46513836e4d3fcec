/*
 * Asks for consent in a modal box and passes on the choice once exec() returns, so the caller
 * waits until the user has answered.
 */
#include "Quelp/paste/MessageBoxConsent.h"

#include <QMessageBox>
#include <QPushButton>

void MessageBoxConsent::ask(std::function<void(bool)> answer) {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(question);
    box.setInformativeText(explanation);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(agree, QMessageBox::AcceptRole);
    box.addButton(decline, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.activateWindow();
    box.exec();
    // Escape or closing the box counts as a no, since the agree button was not clicked.
    answer(box.clickedButton() == yes);
}
