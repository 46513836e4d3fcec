#pragma once

#include "Quelp/menubar/MenuParts.h"
#include "WimbleCore/instructions/Instruction.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class InstructionStore;
class LibraryRow;
class Prefs;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

// The popover's library: the search field, the saved instructions grouped by folder with
// hover actions on each row, the empty state, and the tip line with the quick-paste shortcut.
// A pick (a click on a row, "Paste" in its menu, Return in the search field) calls `onPick`.
class LibraryView : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const Instruction &)>;
    LibraryView(InstructionStore &store, Prefs &prefs, MenuActions actions, Pick onPick,
                QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    // Empties the search and gives it the keyboard focus, as each opening of the popover does.
    void reset();
    std::optional<QUuid> hovered() const { return m_hovered; }
    // The row under the pointer; a leave clears it only while it still names that row.
    void hoverEntered(const QUuid &id);
    void hoverLeft(const QUuid &id);
    // The row of an instruction listed now.
    LibraryRow *row(const QUuid &id) const;
    // The instructions listed now.
    QList<Instruction> listed() const;
    QLineEdit *searchField() const { return m_search; }
    // A row's context menu items, in order (an empty text is a divider).
    static QStringList rowMenuItems();
    static QStringList moreMenuItems();

    void rebuild();
    // A rebuild once the events of the moment are handled (and no row's menu is open).
    void scheduleRebuild();

protected:
    bool event(QEvent *event) override;

private:
    void applyLook();
    bool rowsBusy() const;
    LibraryRow *makeRow(const Instruction &item);
    void showHover(const std::optional<QUuid> &id);
    QWidget *makeEmptyState(bool libraryEmpty, bool playful);
    void pickFirst();
    void askDelete(const Instruction &item);
    void updateTip();

    InstructionStore &m_store;
    Prefs &m_prefs;
    MenuActions m_actions;
    Pick m_onPick;
    std::optional<QUuid> m_hovered;
    QHash<QUuid, QPointer<LibraryRow>> m_rows;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_tip = nullptr;
    QTimer m_rebuild;
};
