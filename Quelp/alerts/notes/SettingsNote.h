#pragma once

#include "Quelp/alerts/notes/SoundNoteTexts.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class AlertPermissions;
class DesktopSettings;
class QLabel;
class QPushButton;

// The shared body of the previews and sounds notes: an orange box with a symbol, a plain first
// line, marked steps and a button that opens the desktop's settings at the right page. It shows
// only while `compute` gives a note, asks the alert pipeline to read its state again when it
// comes on screen and every 3 seconds while shown, and follows what the pipeline publishes.
class SettingsNote : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshMs = 3000;

    // Whether the note shows something now.
    bool showing() const { return m_note.has_value(); }
    bool refreshing() const { return m_timer.isActive(); }
    std::optional<NoteTexts::Note> note() const { return m_note; }

protected:
    SettingsNote(AlertPermissions &permissions, DesktopSettings &settings, QWidget *parent);
    virtual std::optional<NoteTexts::Note> compute() const = 0;
    AlertPermissions &permissions() const { return m_permissions; }
    // Reads the inputs again and shows or hides the box.
    void reread();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showNote();

    AlertPermissions &m_permissions;
    DesktopSettings &m_settings;
    std::optional<NoteTexts::Note> m_note;
    QTimer m_timer;
    QWidget *m_box;
    QLabel *m_symbol;
    QLabel *m_line;
    QLabel *m_steps;
    QPushButton *m_button;
};

// Shown when alerts are allowed but the notification server does not show what they say.
class PreviewsHiddenNote : public SettingsNote {
    Q_OBJECT
public:
    PreviewsHiddenNote(DesktopSettingsGuide guide, AlertPermissions &permissions,
                       DesktopSettings &settings, QWidget *parent = nullptr);

protected:
    std::optional<NoteTexts::Note> compute() const override;

private:
    DesktopSettingsGuide m_guide;
};

// Shown when alerts are allowed and should make a sound that will not be heard.
class SoundsOffNote : public SettingsNote {
    Q_OBJECT
public:
    SoundsOffNote(DesktopSettingsGuide guide, AlertPermissions &permissions, class Prefs &prefs,
                  DesktopSettings &settings, QWidget *parent = nullptr);

protected:
    std::optional<NoteTexts::Note> compute() const override;

private:
    DesktopSettingsGuide m_guide;
    Prefs &m_prefs;
};
