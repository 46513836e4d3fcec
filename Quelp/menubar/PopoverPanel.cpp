#include "Quelp/menubar/PopoverPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

PopoverPanel::PopoverPanel(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_content(content) {
    setObjectName(QStringLiteral("quelpPopover"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRect PopoverPanel::place(const QRect &icon, const QPoint &pointer, const QRect &screen,
                          const QSize &size) {
    const QRect anchor = icon.isValid() && !icon.isEmpty() ? icon : QRect(pointer, QSize(1, 1));
    const bool atBottom = anchor.center().y() > screen.center().y();
    int x = anchor.center().x() - size.width() / 2;
    int y = atBottom ? anchor.top() - size.height() - 4 : anchor.bottom() + 5;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void PopoverPanel::openAt(const QRect &icon, const QPoint &pointer) {
    adjustSize();
    const QPoint probe = icon.isValid() && !icon.isEmpty() ? icon.center() : pointer;
    QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    setGeometry(place(icon, pointer, area, sizeHint()));
    show();
    raise();
    activateWindow();
}

qint64 PopoverPanel::sinceClosed() const {
    return m_closedAt.isValid() ? m_closedAt.elapsed() : std::numeric_limits<qint64>::max();
}

void PopoverPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    emit opened();
}

void PopoverPanel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_closedAt.start();
    emit closed();
}
