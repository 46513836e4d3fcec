#pragma once

#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QString>
#include <optional>

// What the accessibility explainer and the previews and sounds notes show (the sounds note's
// texts are in Quelp/alerts/notes/SoundNoteTexts.h), from their inputs.
// Texts marked "marked" carry **bold** marks; the others are plain.
namespace NoteTexts {

struct Explainer {
    QString header;
    QString explanation; // marked
    QString reassurance; // marked
    QString statusLabel; // "Permission given" or "Not switched on yet"
    bool showButton;     // "Open Settings", only while not allowed
    QString buttonHint;
    std::optional<QString> steps; // marked; only while not allowed
};
Explainer explainer(const DesktopSettingsGuide &guide, bool allowed);

// When no notification service answers on the session bus no alert can show, and no switch in
// the desktop's settings changes that: what to do about it on this desktop, ending with a click
// on `button`, which asks again. Marked. The welcome tour and the Alerts page both say it.
QString noNotificationService(const DesktopSettingsGuide &guide, const QString &button);

struct Note {
    QString symbol;
    QString line;  // plain
    QString steps; // marked
    QString button;
    QString buttonHint; // empty: none
    SettingsPlace place;
    bool showButton = true; // false where no settings program is known to open
};

// Shown only when alerts are allowed (not undecided) and the server hides what they say.
std::optional<Note> previewsNote(const DesktopSettingsGuide &guide,
                                 std::optional<bool> notificationsAllowed, bool previewsHidden);

} // namespace NoteTexts
