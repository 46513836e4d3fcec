/*
 * Turns a sound finding into the note to show. The finding is first mapped to the guide's own kind
 * of problem, and the line, steps, button text and settings page all follow from that.
 */
#include "Quelp/alerts/notes/SoundNoteTexts.h"

namespace NoteTexts {

std::optional<DesktopSettingsGuide::SoundProblem> guideProblem(SoundProblems::Problem problem) {
    using P = DesktopSettingsGuide::SoundProblem;
    switch (problem) {
    case SoundProblems::Problem::notificationsSoundOff:
        return P::off;
    case SoundProblems::Problem::muted:
        return P::muted;
    case SoundProblems::Problem::volumeZero:
        return P::volumeZero;
    case SoundProblems::Problem::alertVolumeZero:
        return P::alertVolumeZero;
    case SoundProblems::Problem::noOutput:
        break;
    }
    return std::nullopt;
}

std::optional<Note> soundsNote(const DesktopSettingsGuide &guide,
                               std::optional<bool> notificationsAllowed, const QString &alertSound,
                               std::optional<SoundProblems::Problem> problem) {
    // An undecided permission is an absent value and differs from true, so it hides the note just
    // as a refusal does.
    if (notificationsAllowed != true || alertSound == QLatin1String("none") || !problem)
        return std::nullopt;
    const auto p = guideProblem(*problem);
    if (!p)
        return std::nullopt;
    // Sound switched off for notifications leads to the notification page; the other problems lead
    // to the sound page. So `muted` gives "Open Sound settings" with `SettingsPlace::sound`.
    const bool off = *p == DesktopSettingsGuide::SoundProblem::off;
    return Note{QStringLiteral("speaker.slash"),
                DesktopSettingsGuide::soundNote(*p),
                guide.soundSteps(*p),
                off ? QStringLiteral("Open Notifications settings")
                    : QStringLiteral("Open Sound settings"),
                QString(),
                off ? SettingsPlace::appNotifications : SettingsPlace::sound,
                guide.desktop != DesktopKind::other};
}

} // namespace NoteTexts
