/*
 * Opens a message box that deletes itself when closed, and queues the caller's callback.
 */
#include "Quelp/paste/MessageBoxNotice.h"

#include <QMessageBox>
#include <QTimer>

void MessageBoxNotice::show(const QString &message, const QString &details,
                            std::function<void()> shown) {
    auto *box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Information);
    box->setText(message);
    box->setInformativeText(details);
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    box->activateWindow();
    // Runs from the event loop, after this method's calls to show and activate the box. With the
    // box as context, the callback is dropped if the box is deleted first.
    if (shown)
        QTimer::singleShot(0, box, std::move(shown));
}
