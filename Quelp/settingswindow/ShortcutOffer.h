#pragma once

#include <QWidget>

class HotKey;
class QLabel;
class QPushButton;

// Where the quick-paste shortcut cannot reach every window (GNOME on Wayland), the plain words
// why and, on the user's click, GNOME's own keyboard shortcut in its place. The welcome tour
// shows it; nothing is shown where the shortcut already works everywhere.
class ShortcutOffer : public QWidget {
    Q_OBJECT
public:
    // Nothing (nullptr) where there is nothing to offer.
    static ShortcutOffer *makeIfOffered(HotKey &hotKey, QWidget *parent = nullptr);

    ShortcutOffer(HotKey &hotKey, QWidget *parent = nullptr);

    // What it says once GNOME holds the shortcut.
    static QString addedText(const QString &shortcut);

    QLabel *text() const { return m_text; }
    QPushButton *add() const { return m_add; }

private:
    void refresh();

    HotKey &m_hotKey;
    QLabel *m_text = nullptr;
    QPushButton *m_add = nullptr;
};
