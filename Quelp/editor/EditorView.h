#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QWidget>
#include <functional>

class DraftStore;
class InstructionStore;
class MoodCenter;
class Prefs;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The window's content for writing a new saved instruction or changing one: its name, its
// folder and the text to paste. Every edit changes only the draft, kept in the draft store
// under "editor" so that a rebuild of the content loses nothing; Save stores it.
class EditorView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        InstructionStore *store = nullptr;
        DraftStore *drafts = nullptr;
        Prefs *prefs = nullptr;      // "savedFirstInstruction"
        MoodCenter *moods = nullptr; // the first save's celebration; may be unset
    };
    static inline const QString draftKey = QStringLiteral("editor");

    EditorView(Services services, const Instruction &draft, bool isNew,
               std::function<void()> onClose, QWidget *parent = nullptr);

    const Instruction &draft() const { return m_draft; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *folderField() const { return m_folder; }
    QToolButton *folderMenu() const { return m_choose; }
    QPlainTextEdit *textField() const { return m_text; }
    QLabel *hintLine() const { return m_hint; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    void save();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edited();

    Services m_services;
    Instruction m_draft;
    bool m_isNew;
    std::function<void()> m_onClose;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_choose = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
