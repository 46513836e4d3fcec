#pragma once

#include "Quelp/platform/sound/SoundOutput.h"

#include <QString>
#include <optional>

// Why an alert sound would not be heard.
namespace SoundProblems {

enum class Problem {
    notificationsSoundOff, // sound is switched off for our notifications
    muted,                 // the default output device is muted
    volumeZero,            // its volume is at or below 0.001
    alertVolumeZero,       // the volume of event sounds is at or below 0.001
    noOutput,              // this computer has no audio output at all
};

// "notificationsSoundOff", "muted", "volumeZero", "alertVolumeZero", "noOutput".
QString name(Problem problem);

// Where the user changes the sound output: the desktop's sound settings.
QString soundSettingsURL();

// The first finding, in the order of the cases, from what the output reports. `hasOutput` is
// whether any audio output device exists: without a readable default device and without any
// output the finding is `noOutput`; with outputs that cannot be read, nothing is known.
std::optional<Problem> outputProblem(const OutputLevels &levels, bool hasOutput);

} // namespace SoundProblems
