#include "Quelp/menubar/PopoverPanel.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Assistive tools list an application's windows but leave popups out (a menu is read through
// the control that opened it). The popover is a window of its own with texts, rows and
// buttons: while it is open it is listed after the other windows.
class ApplicationWithPopover : public QAccessibleApplication {
public:
    static QList<QObject *> popovers() {
        QList<QObject *> found;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<PopoverPanel *>(widget) && widget->isVisible() &&
                widget->windowType() == Qt::Popup)
                found << widget;
        return found;
    }
    int childCount() const override {
        return QAccessibleApplication::childCount() + int(popovers().size());
    }
    QAccessibleInterface *child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QObject *> extra = popovers();
        return index - windows < extra.size()
                   ? QAccessible::queryAccessibleInterface(extra.at(index - windows))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child)
            return index;
        const qsizetype extra = popovers().indexOf(child->object());
        return extra < 0 ? -1 : QAccessibleApplication::childCount() + int(extra);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className == QLatin1String("QApplication") && object == qApp)
        return new ApplicationWithPopover;
    if (className == QLatin1String("PopoverPanel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void PopoverPanel::installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

PopoverPanel::PopoverPanel(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_content(content) {
    installAccessibility();
    setObjectName(QStringLiteral("quelpPopover"));
    setWindowTitle(QStringLiteral("Quelp"));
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
