#pragma once

#include <QWidget>
#include <functional>

class HotKey;
class InstructionStore;
class Prefs;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The settings window's "Saved instructions" page: the quick-paste shortcut, a warning when a
// running program may claim the same one, the accessibility explainer while pasting cannot
// work, and the library's new, import and export actions.
class LibrarySettings : public QWidget {
    Q_OBJECT
public:
    using Maker = std::function<QWidget *(QWidget *parent)>;
    struct Services {
        Prefs &prefs;
        InstructionStore &store;
        HotKey *hotKey = nullptr;
        Maker shortcut;  // the shortcut's control; the current shortcut as text without it
        Maker mascot;    // the sleepy frog, over an empty library in the playful voice
        Maker explainer; // the accessibility explainer
        std::function<bool()> trusted;
        std::function<void()> newInstruction;
    };

    explicit LibrarySettings(Services services, QWidget *parent = nullptr);

    // "Heads up: Raycast, Alfred may use Alt+Space too. …", or empty without conflicts.
    static QString conflictNote(const QStringList &programs);
    // The shortcut row's words: "from any app", or "from X11 apps" where the shortcut reaches
    // no other window.
    static QString rowText(bool everyApp);
    // "Your saved instructions (3)".
    static QString header(qsizetype count);

    QLabel *conflict() const { return m_conflict; }
    QLabel *problem() const { return m_problem; }
    // "Add to GNOME's keyboard shortcuts": shown while the desktop's own shortcut is offered.
    QPushButton *addToDesktop() const { return m_addToDesktop; }
    static inline const QString addToDesktopTitle =
        QStringLiteral("Add to GNOME's keyboard shortcuts");
    QLabel *fileProblem() const { return m_fileProblem; }
    QLabel *libraryHeader() const { return m_header; }
    QWidget *mascot() const { return m_mascot; }
    QWidget *explainer() const { return m_explainer; }

protected:
    // The trust is asked again each time the page comes on screen.
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // The explainer is there only while the desktop does not trust Quelp.
    void followTrust();

    Services m_services;
    QLabel *m_shortcutText = nullptr;
    QLabel *m_what = nullptr;
    QLabel *m_conflict = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_addToDesktop = nullptr;
    QLabel *m_fileProblem = nullptr; // the instructions file cannot be read or saved
    QLabel *m_header = nullptr;
    QWidget *m_mascot = nullptr;
    QWidget *m_explainer = nullptr;
};
