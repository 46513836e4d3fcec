#pragma once

#include "Quelp/menubar/LibraryView.h"
#include "Quelp/menubar/MenuParts.h"

#include <QPointer>
#include <QWidget>

class FrogView;
class InstructionStore;
class MoodCenter;
class Prefs;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class UsageMeter;

// The popover's content: the header with the gear menu, the frog row in the playful look, the
// usage cards, the library and the footer's "New" button. It keeps no state of its own beyond
// the library's search; what it shows follows the services it observes.
class MenuView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        InstructionStore *store = nullptr;
        UsageMeter *usage = nullptr;
        Prefs *prefs = nullptr;
        MoodCenter *moods = nullptr;
        UsageCards *cards = nullptr;
    };
    MenuView(Services services, MenuActions actions, LibraryView::Pick onPick,
             QWidget *parent = nullptr);

    LibraryView *library() const { return m_library; }
    QMenu *gearMenu() const { return m_gear; }
    FrogView *frog() const { return m_frog; }
    // Empties the search and focuses it: each time the popover opens.
    void opened();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFooter();
    void refreshHeader();
    void refreshFrogRow();
    void refreshUsage();
    void refreshAll();

    Services m_s;
    MenuActions m_actions;
    QLabel *m_head = nullptr;
    QToolButton *m_gearButton = nullptr;
    QMenu *m_gear = nullptr;
    QWidget *m_frogRow = nullptr;
    FrogView *m_frog = nullptr;
    QLabel *m_says = nullptr;
    QWidget *m_usageBox = nullptr;
    QVBoxLayout *m_usageLayout = nullptr;
    LibraryView *m_library = nullptr;
};
