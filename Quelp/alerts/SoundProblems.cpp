/*
 * Reduces what a sound output reports to the first reason an alert would go unheard, and gives
 * each reason a text name.
 */
#include "Quelp/alerts/SoundProblems.h"

namespace SoundProblems {

QString name(Problem problem) {
    switch (problem) {
    case Problem::notificationsSoundOff:
        return QStringLiteral("notificationsSoundOff");
    case Problem::muted:
        return QStringLiteral("muted");
    case Problem::volumeZero:
        return QStringLiteral("volumeZero");
    case Problem::alertVolumeZero:
        return QStringLiteral("alertVolumeZero");
    case Problem::noOutput:
        return QStringLiteral("noOutput");
    }
    return {};
}

QString soundSettingsURL() {
    return QStringLiteral("settings://sound");
}

// Never gives `notificationsSoundOff`, which the output levels cannot tell.
std::optional<Problem> outputProblem(const OutputLevels &levels, bool hasOutput) {
    if (!levels.deviceFound)
        return hasOutput ? std::nullopt : std::optional<Problem>(Problem::noOutput);
    if (levels.muted.value_or(false))
        return Problem::muted;
    // A level that was not reported is passed over, not taken as zero. A volume of 0.001 is a
    // finding; 0.002 leads on to the event sounds' volume.
    if (levels.volume && *levels.volume <= 0.001f)
        return Problem::volumeZero;
    if (levels.alertVolume && *levels.alertVolume <= 0.001)
        return Problem::alertVolumeZero;
    return std::nullopt;
}

} // namespace SoundProblems
