#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <functional>

class QToolButton;

// One row of the popover's library: the instruction's title, a blanks mark and a preview, with
// the pencil and "More options" buttons shown while the pointer is over it. A click anywhere on
// it picks the instruction. Assistive tools see one button named after the instruction, with
// the named actions "Change" and "Delete" beside its press.
class LibraryRow : public QFrame {
    Q_OBJECT
public:
    std::function<void()> entered, left, clicked, change, remove;
    std::function<void(const QPoint &)> menu;

    explicit LibraryRow(QWidget *parent = nullptr);

    // The hover buttons, made by the library; shown only while the row is hovered.
    void setHoverButtons(QToolButton *pencil, QToolButton *more);
    // Tints the row and shows its buttons; a row whose menu is open keeps them until it closes.
    void setHovered(bool hovered);
    bool hovered() const { return m_hovered; }
    bool buttonsShown() const;

    static QString changeAction();
    static QString deleteAction();
    static void installAccessibility();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showButtons();

    bool m_hovered = false;
    QPointer<QToolButton> m_pencil;
    QPointer<QToolButton> m_more;
};
