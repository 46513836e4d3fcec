#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class PasteGuard;
class PasteGuardWords;
class Prefs;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The settings window's "Paste Guard" page: on or off, what it looks for and where, the
// accessibility explainer while the guard cannot watch pastes (it comes and goes with the guard's
// `active`), and the user's own words.
class PasteGuardSettings : public QWidget {
    Q_OBJECT
public:
    using Maker = std::function<QWidget *(QWidget *parent)>;
    struct Services {
        Prefs &prefs;
        PasteGuardWords *words = nullptr; // what the scanner did not take; may be unset
        Maker mascot;                     // the "stop" frog; shown in the playful voice
        Maker explainer;                  // the accessibility explainer
        PasteGuard *guard = nullptr;      // whether pastes are watched on the desktop (active)
    };

    explicit PasteGuardSettings(Services services, QWidget *parent = nullptr);

    // The list with `entry` added: trimmed, appended, unless it is blank or already there in
    // any letter case (then nothing).
    static std::optional<QStringList> added(const QStringList &words, const QString &entry);
    // The list without every entry spelled exactly like `word`.
    static QStringList removed(const QStringList &words, const QString &word);

    QLineEdit *entry() const { return m_entry; }
    QPushButton *addButton() const { return m_add; }
    QWidget *explainer() const { return m_explainer; }

protected:
    bool event(QEvent *event) override;

private:
    void add();
    void sizeRemove(QToolButton *remove) const;
    void followGuard();
    void showWords();

    Services m_services;
    QLineEdit *m_entry = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_explainer = nullptr;
    QWidget *m_mascot = nullptr;
    QVBoxLayout *m_list = nullptr;
};
