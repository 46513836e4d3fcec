#pragma once

#include "WimbleCore/look/DesktopKind.h"

#include <QString>
#include <optional>

// The places in the desktop's settings that Quelp sends the user to.
enum class SettingsPlace {
    accessibility,    // where the desktop's accessibility service is switched on
    notifications,    // notifications for all apps
    appNotifications, // Quelp's own notification page, where the desktop has one
    sound,            // output and alert volumes
};

// How the running desktop names the settings places Quelp sends the user to, the paths to print
// in instructions, and the fixed texts of the sound and hidden-previews notes. A plain value;
// `DesktopGuide::current` (app side) builds the one for the running desktop.
struct DesktopSettingsGuide {
    // Why alert sounds cannot be heard, in this order.
    enum class SoundProblem { off, muted, volumeZero, alertVolumeZero };

    static inline const QString oldControlName = QStringLiteral("Accessibility");
    // Longest label of the settings' own accessibility page that is still taken as a name.
    static constexpr int longestControlName = 60;

    DesktopKind desktop = DesktopKind::other;
    // The settings program's own label of its accessibility page, when usable.
    std::optional<QString> detectedControlName;

    DesktopSettingsGuide() = default;
    // The label is trimmed; an empty one or one of more than 60 characters is dropped.
    DesktopSettingsGuide(DesktopKind kind, const std::optional<QString> &label);

    bool operator==(const DesktopSettingsGuide &) const = default;

    // "GNOME Settings", "KDE System Settings" or "your desktop's settings".
    QString settingsName() const;
    // The name of the accessibility page on this desktop.
    QString controlName() const;
    bool usesOldControlName() const { return controlName() == oldControlName; }
    // The settings program, an arrow, then the control's name.
    QString controlPath() const;
    // The privacy sentence under the explanation of the permission (with **bold** marks).
    QString reassurance() const;
    // "<settings> → Notifications → <app>, then turn on **<switch>**".
    QString notificationsPath(const QString &appName) const;

    // The note and steps of the hidden-previews note.
    static QString previewsHiddenNote();
    QString previewsHiddenSteps() const;
    // Why alerts are silent, and how to fix it here.
    static QString soundNote(SoundProblem problem);
    QString soundSteps(SoundProblem problem) const;

private:
    // "GNOME Settings → Sound", "KDE System Settings → Audio", ...
    QString soundPath() const;
};
