/*
 * Shows the popover's content in a frameless window and works out where it goes. Both opening
 * calls pick a screen, have a static function compute the rectangle from plain geometry, and
 * finish in the same show step. Showing and hiding then emit the signals, and hiding also restarts
 * the clock that tells how long ago the panel closed. A separate accessibility factory, installed
 * once for the process, adds open popups to the application's list of windows.
 */
#include "Quelp/menubar/PopoverPanel.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

Qt::WindowFlags flagsFor(PopoverPanel::Kind kind) {
    const Qt::WindowFlags common = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // A managed window (not override-redirect), so that the window manager hands it the keyboard.
    return kind == PopoverPanel::Kind::popup ? Qt::Popup | common : Qt::Tool | common;
}

// Assistive tools list an application's windows but leave popups out (a menu is read through
// the control that opened it). The popover is a window of its own with texts, rows and
// buttons: while it is open it is listed after the other windows.
class ApplicationWithPopover : public QAccessibleApplication {
public:
    // Collected afresh on each call, so a popover enters and leaves the list as it shows and
    // hides. The focused-window kind fails the popup test: it is a tool window, not one of the
    // popups left out of the normal list.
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
    // Popovers take the indexes after the ordinary windows: with two windows and one open popover,
    // index 2 is the popover and index 3 gives null.
    QAccessibleInterface *child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QObject *> extra = popovers();
        return index - windows < extra.size()
                   ? QAccessible::queryAccessibleInterface(extra.at(index - windows))
                   : nullptr;
    }
    // Must number the popovers as child() does, so that an index found here leads back to the same
    // window.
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
    // Null tells Qt that this factory has nothing for the object, so other factories get their
    // turn.
    return nullptr;
}

} // namespace

void PopoverPanel::installAccessibility() {
    // The static's initialiser runs once per process, so constructing several panels does not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

PopoverPanel::PopoverPanel(QWidget *content, QWidget *parent, Kind kind)
    : QWidget(parent, flagsFor(kind)), m_content(content), m_kind(kind) {
    installAccessibility();
    setObjectName(QStringLiteral("quelpPopover"));
    // Frameless, so never shown; window lists, the window manager and screen readers name the
    // window after the program, as its other windows are.
    setWindowTitle(QStringLiteral("Quelp"));
    setAccessibleName(QStringLiteral("Quelp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Ties the window to the layout's size hint, so the panel resizes when its content does.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Example: a 300 by 400 panel, a free area of 1920 by 1040 at the origin and a 24-pixel icon at
// (1880, 1048). The icon's centre lies in the lower half, so the panel goes above it, at (1741,
// 644); clamping then moves it to (1620, 640).
QRect PopoverPanel::place(const QRect &icon, const QPoint &pointer, const QRect &screen,
                          const QSize &size) {
    const QRect anchor = icon.isValid() && !icon.isEmpty() ? icon : QRect(pointer, QSize(1, 1));
    const bool atBottom = anchor.center().y() > screen.center().y();
    int x = anchor.center().x() - size.width() / 2;
    // QRect::bottom() is the last row inside the rectangle, so adding 5 leaves the same 4-pixel
    // gap as the branch above the icon.
    int y = atBottom ? anchor.top() - size.height() - 4 : anchor.bottom() + 5;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A panel larger than the area is thus aligned to its left or top edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

QRect PopoverPanel::placeAtPanel(const QRect &full, const QRect &available, const QSize &size) {
    constexpr int gap = 4;
    const int right = std::max(available.left(), available.right() + 1 - size.width() - gap);
    const int top = available.top() + gap;
    const int bottom = std::max(available.top(), available.bottom() + 1 - size.height() - gap);
    // Room taken at both top and bottom does not count as a bottom panel; without a left panel,
    // that case ends at the top right.
    const bool panelAtBottom = available.bottom() < full.bottom() && available.top() == full.top();
    const bool panelAtLeft = available.left() > full.left();
    if (panelAtBottom) // KDE Plasma's default
        return {QPoint(right, bottom), size};
    if (panelAtLeft)
        return {QPoint(available.left() + gap, bottom), size};
    return {QPoint(right, top), size}; // GNOME's top bar, a right panel, or none known
}

void PopoverPanel::openAt(const QRect &icon, const QPoint &pointer) {
    adjustSize();
    // Probing at the icon opens the panel on the icon's own monitor. A point on no screen falls
    // back to the primary one.
    const QPoint probe = icon.isValid() && !icon.isEmpty() ? icon.center() : pointer;
    QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    showPlaced(place(icon, pointer, area, sizeHint()));
}

void PopoverPanel::openAtIcon(const QRect &icon) {
    if (icon.isValid() && !icon.isEmpty()) {
        openAt(icon, icon.center());
        return;
    }
    adjustSize();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    const QRect area = screen ? screen->availableGeometry() : full;
    showPlaced(placeAtPanel(full, area, sizeHint()));
}

// The geometry is set before show(), so the window does not first appear elsewhere.
void PopoverPanel::showPlaced(const QRect &geometry) {
    setGeometry(geometry);
    show();
    raise();
    activateWindow();
}

void PopoverPanel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Another window took the keyboard: the user moved on. A popup closes by itself.
    if (m_kind == Kind::focusedWindow && event->type() == QEvent::ActivationChange && isVisible() &&
        !isActiveWindow())
        hide();
}

qint64 PopoverPanel::sinceClosed() const {
    // The maximum makes a panel that has never closed look closed long ago, so a caller testing
    // for a recent close needs no special case.
    return m_closedAt.isValid() ? m_closedAt.elapsed() : std::numeric_limits<qint64>::max();
}

void PopoverPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    emit opened();
}

void PopoverPanel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Restarted before the signal, so a slot on closed() already reads the new time.
    m_closedAt.start();
    emit closed();
}
