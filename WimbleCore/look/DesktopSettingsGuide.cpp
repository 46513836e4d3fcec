/*
 * Builds the sentences and menu paths that lead the user to the right settings page, worded for
 * the desktop given at construction. The constructor also settles whether a detected label is used
 * for the permission's control, and the control's path follows from that. Paths are the settings
 * program's name and page names joined by arrows. The double asterisks around some words are part
 * of the returned text, so whatever shows it has to turn them into bold.
 */
#include "WimbleCore/look/DesktopSettingsGuide.h"

namespace {

// The spaces belong to it, so the parts it joins bring none of their own.
const QString arrow = QStringLiteral(" \u2192 ");

// User-perceived characters: a letter with its combining marks counts once.
int perceivedLength(const QString &text) {
    // An "e" followed by U+0301 counts 1, and so does an emoji stored as a surrogate pair.
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The high half has already been counted for the pair.
        if (c.isLowSurrogate())
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        // The joiner U+200D is a format character, not a mark, so the category test above lets it
        // through.
        if (c.unicode() == 0x200D || (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F))
            continue; // joiners and variation selectors belong to the character before them
        ++count;
    }
    return count;
}

} // namespace

// A missing, blank or overlong label is dropped without an error, and controlName() then falls
// back on the old name. A label of exactly `longestControlName` characters is still taken.
DesktopSettingsGuide::DesktopSettingsGuide(DesktopKind kind, const std::optional<QString> &label)
    : desktop(kind) {
    if (!label)
        return;
    // Trimmed before measuring, so outer spaces neither count towards the limit nor show up in the
    // path.
    const QString trimmed = label->trimmed();
    if (trimmed.isEmpty() || perceivedLength(trimmed) > longestControlName)
        return;
    detectedControlName = trimmed;
}

QString DesktopSettingsGuide::settingsName() const {
    return Desktop::settingsName(desktop);
}

QString DesktopSettingsGuide::controlName() const {
    return detectedControlName.value_or(oldControlName);
}

QString DesktopSettingsGuide::controlPath() const {
    return settingsName() + arrow + controlName();
}

QString DesktopSettingsGuide::reassurance() const {
    const QString common = QStringLiteral(
        "Quelp only looks for buttons like **Stop** and **Allow** and the window's title (the "
        "chat's name, for your alert). It pastes your saved instructions when you ask, and checks "
        "what you paste if Paste Guard is on. It doesn't read or save your conversations, and we "
        "never see your chats.");
    // Both cases end in the same words, so a change to `common` shows in both; only the sentence
    // about the broad description depends on the control's name.
    if (usesOldControlName())
        return common;
    return QStringLiteral("Your computer describes this permission broadly (email, contacts, "
                          "screen and more). ") +
           common;
}

// On KDE with "Quelp" this gives "KDE System Settings → Notifications → Quelp, then turn on **Show
// popups**". The first wording of the switch stays for a desktop that is not known.
QString DesktopSettingsGuide::notificationsPath(const QString &appName) const {
    QString toggle = QStringLiteral("Allow notifications");
    if (desktop == DesktopKind::gnome)
        toggle = QStringLiteral("Notifications");
    else if (desktop == DesktopKind::kde)
        toggle = QStringLiteral("Show popups");
    return settingsName() + arrow + QStringLiteral("Notifications") + arrow + appName +
           QStringLiteral(", then turn on **") + toggle + QStringLiteral("**");
}

// The same on every desktop; where to go is told by previewsHiddenSteps().
QString DesktopSettingsGuide::previewsHiddenNote() {
    return QStringLiteral("Your computer is set to hide what alerts say. To see which AI finished, "
                          "turn on previews.");
}

QString DesktopSettingsGuide::previewsHiddenSteps() const {
    return QStringLiteral("In ") + settingsName() + arrow +
           QStringLiteral("Notifications, let alerts show their **text**, not only their title. "
                          "If there is no such choice, your notification service shows titles "
                          "only.");
}

QString DesktopSettingsGuide::soundNote(SoundProblem problem) {
    switch (problem) {
    case SoundProblem::off:
        return QStringLiteral(
            "Your computer has sounds switched off for Quelp, so alerts arrive silently.");
    case SoundProblem::muted:
        return QStringLiteral("Your computer is muted, so you won't hear alert sounds.");
    case SoundProblem::volumeZero:
        return QStringLiteral(
            "Your computer's volume is all the way down, so you won't hear alert sounds.");
    // Goes to the return after the switch, so that a value outside the enum gets a text too.
    case SoundProblem::alertVolumeZero:
        break;
    }
    return QStringLiteral(
        "Your computer's alert volume is all the way down, so you won't hear alert sounds.");
}

// An unknown desktop shares the page name "Sound" with GNOME.
QString DesktopSettingsGuide::soundPath() const {
    if (desktop == DesktopKind::kde)
        return settingsName() + arrow + QStringLiteral("Audio");
    return settingsName() + arrow + QStringLiteral("Sound");
}

// Each problem has its own remedy: `off` leads to the notifications page, the others to the sound
// page, and only muting and zero volume can be mended from the keyboard.
QString DesktopSettingsGuide::soundSteps(SoundProblem problem) const {
    switch (problem) {
    case SoundProblem::off: {
        // The switch has a different name on each desktop; "sounds" is a plain word for when the
        // desktop is not known.
        const QString toggle = desktop == DesktopKind::gnome ? QStringLiteral("Sound Alerts")
                               : desktop == DesktopKind::kde ? QStringLiteral("Play a sound")
                                                             : QStringLiteral("sounds");
        return QStringLiteral("In ") + settingsName() + arrow + QStringLiteral("Notifications") +
               arrow + QStringLiteral("Quelp, turn on **") + toggle + QStringLiteral("**.");
    }
    case SoundProblem::muted:
        return QStringLiteral("Press the **mute** key or a **volume** key on your keyboard, or "
                              "turn off **Mute** in ") +
               soundPath() + QStringLiteral(".");
    case SoundProblem::volumeZero:
        return QStringLiteral("Press the **volume up** key on your keyboard, or move **Output "
                              "volume** to the right in ") +
               soundPath() + QStringLiteral(".");
    case SoundProblem::alertVolumeZero:
        break;
    }
    // Alert volume has its own slider, apart from the output volume above. On GNOME the result is
    // "In GNOME Settings → Sound, move **System Sounds** to the right."
    const QString slider = desktop == DesktopKind::gnome ? QStringLiteral("System Sounds")
                           : desktop == DesktopKind::kde ? QStringLiteral("Notification Sounds")
                                                         : QStringLiteral("Alert volume");
    return QStringLiteral("In ") + soundPath() + QStringLiteral(", move **") + slider +
           QStringLiteral("** to the right.");
}
