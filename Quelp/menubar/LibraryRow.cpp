/*
 * Turns pointer events on one row into calls of the callbacks its owner fills in; each is tested
 * before the call, so an unset one does nothing. Entering or leaving does not change the row by
 * itself: the owner answers `entered` and `left` with setHovered, which shows or hides the buttons
 * and repaints the tint. Assistive tools reach the same callbacks by action name, but through the
 * event queue.
 */
#include "Quelp/menubar/LibraryRow.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The row as one button for assistive tools: its press picks, "Change" and "Delete" do what the
// hover buttons do.
class LibraryRowAccessible : public QAccessibleWidget {
public:
    explicit LibraryRowAccessible(LibraryRow *row) : QAccessibleWidget(row, QAccessible::Button) {}

    LibraryRow *row() const { return static_cast<LibraryRow *>(widget()); }
    QStringList actionNames() const override {
        return {pressAction(), LibraryRow::changeAction(), LibraryRow::deleteAction()};
    }
    QString localizedActionDescription(const QString &name) const override {
        if (name == LibraryRow::changeAction())
            return QStringLiteral("Opens it in the editor");
        if (name == LibraryRow::deleteAction())
            return QStringLiteral("Asks, then deletes it");
        return QAccessibleWidget::localizedActionDescription(name);
    }
    void doAction(const QString &name) override {
        // Later: an assistive tool's call must not run a modal question inside its own request.
        const QPointer<LibraryRow> target(row());
        // A pointer to member only notes which callback is meant; whether the row has it set is
        // checked when the queued call runs.
        std::function<void()> LibraryRow::*which = nullptr;
        if (name == pressAction())
            which = &LibraryRow::clicked;
        else if (name == LibraryRow::changeAction())
            which = &LibraryRow::change;
        else if (name == LibraryRow::deleteAction())
            which = &LibraryRow::remove;
        if (!which)
            return;
        // The row is the context object, so a call still waiting when the row is destroyed is
        // dropped.
        QMetaObject::invokeMethod(
            row(),
            [target, which] {
                if (target && (target.data()->*which))
                    (target.data()->*which)();
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Qt asks with the class names of an object's inheritance chain; null for the others leaves
    // them to the remaining factories.
    if (className == QLatin1String("LibraryRow"))
        if (auto *row = qobject_cast<LibraryRow *>(object))
            return new LibraryRowAccessible(row);
    return nullptr;
}

} // namespace

void LibraryRow::installAccessibility() {
    // A static local runs its initializer once, so the factory is installed a single time however
    // many rows are made.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

LibraryRow::LibraryRow(QWidget *parent) : QFrame(parent) {
    installAccessibility();
    setCursor(Qt::PointingHandCursor);
}

QString LibraryRow::changeAction() {
    return QStringLiteral("Change");
}

QString LibraryRow::deleteAction() {
    return QStringLiteral("Delete");
}

void LibraryRow::setHoverButtons(QToolButton *pencil, QToolButton *more) {
    m_pencil = pencil;
    m_more = more;
    // The menu must already be set on `more` here, or nothing is connected to its closing.
    if (m_more && m_more->menu())
        // The pointer left for the menu: the buttons go once it closes, if it is still away.
        connect(m_more->menu(), &QMenu::aboutToHide, this, [this] {
            // Queued because the signal announces the closing, while showButtons needs the menu's
            // visibility after it.
            QMetaObject::invokeMethod(this, &LibraryRow::showButtons, Qt::QueuedConnection);
        });
    showButtons();
}

bool LibraryRow::buttonsShown() const {
    // isHidden tells whether the button itself was hidden, even while the row is not on screen.
    return m_pencil && !m_pencil->isHidden();
}

void LibraryRow::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    showButtons();
    update();
}

void LibraryRow::showButtons() {
    const bool menuOpen = m_more && m_more->menu() && m_more->menu()->isVisible();
    const bool shown = m_hovered || menuOpen;
    for (QToolButton *button : {m_pencil.data(), m_more.data()})
        if (button)
            button->setVisible(shown);
}

void LibraryRow::enterEvent(QEnterEvent *) {
    if (entered)
        entered();
}

void LibraryRow::leaveEvent(QEvent *) {
    if (left)
        left();
}

void LibraryRow::mouseReleaseEvent(QMouseEvent *event) {
    // A press dragged off the row and released outside it picks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        clicked)
        clicked();
}

void LibraryRow::contextMenuEvent(QContextMenuEvent *event) {
    if (menu)
        menu(event->globalPos());
}

void LibraryRow::paintEvent(QPaintEvent *) {
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Accent::textColor(Palette::lookOf(this));
    tint.setAlphaF(0.14f);
    QPainterPath shape;
    // The half-pixel inset turns a 200 by 40 row into a 199 by 39 shape, which keeps the smoothed
    // edge inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(shape, tint);
}
