/*
 * Runs a frameless window that is placed on the pointer's screen, takes the keyboard, calls back
 * when it loses it, and follows a drag. The constructor makes the layout that setContent fills.
 */
#include "Quelp/panels/FloatingPanel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

FloatingPanel::FloatingPanel(QSize size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFixedSize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FloatingPanel::setContent(QWidget *content) {
    // Deleted later rather than at once, so the old content can finish an event it is still
    // handling.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
}

// For a free area of 1920 by 1000 at (0, 0), a 600 by 400 panel and a share of 0.62, x is 660, the
// centre lies 380 from the top, and y is 180.
QPoint FloatingPanel::centeredOrigin(const QRect &available, QSize size, double heightShare) {
    const int x = available.x() + (available.width() - size.width()) / 2;
    // The share counts from the bottom; screen coordinates grow downwards.
    const double centreFromTop = available.height() * (1.0 - heightShare);
    const int y = available.y() + int(centreFromTop - size.height() / 2.0);
    return {x, y};
}

void FloatingPanel::showCentered(double heightShare) {
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a screen the panel shows where it was.
    if (screen)
        move(centeredOrigin(screen->availableGeometry(), size(), heightShare));
    show();
    raise();
    activateWindow();
    // Runs last, when the window is already shown and has its id.
    if (activate)
        activate(quint64(winId()));
}

bool FloatingPanel::event(QEvent *event) {
    if (event->type() == QEvent::WindowDeactivate && onResign)
        onResign();
    return QWidget::event(event);
}

void FloatingPanel::mousePressEvent(QMouseEvent *event) {
    // Keeps the pointer's offset within the frame: pressed at (500, 300) with the frame at (400,
    // 250), it is (100, 50), and a move to (520, 310) puts the frame at (420, 260).
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent *event) {
    // A move event reports held buttons in buttons(); its button() is always NoButton.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
    QWidget::mouseMoveEvent(event);
}
