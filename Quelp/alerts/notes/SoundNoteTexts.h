#pragma once

#include "Quelp/alerts/SoundProblems.h"
#include "Quelp/look/NoteTexts.h"

// The sounds note's texts, from why an alert sound would not be heard.
namespace NoteTexts {

// The sound problem the note speaks of; none for a finding the settings cannot fix (no audio
// output at all).
std::optional<DesktopSettingsGuide::SoundProblem> guideProblem(SoundProblems::Problem problem);

// Shown only when alerts are allowed, the alert sound is not "none" and a sound problem is set.
std::optional<Note> soundsNote(const DesktopSettingsGuide &guide,
                               std::optional<bool> notificationsAllowed, const QString &alertSound,
                               std::optional<SoundProblems::Problem> problem);

} // namespace NoteTexts
