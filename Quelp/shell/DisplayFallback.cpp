/*
 * Settles Qt's platform through the QT_QPA_PLATFORM environment variable, which Qt reads while the
 * application object is being constructed, so a choice made here has to come before that.
 */
#include "Quelp/shell/DisplayFallback.h"

#include "WimbleCore/base/Log.h"

#include <QtGlobal>

namespace DisplayFallback {

DesktopSession sessionFromEnvironment(const DisplayProbe &probe) {
    return DesktopSession::from(qEnvironmentVariable("XDG_SESSION_TYPE"),
                                qEnvironmentVariable("WAYLAND_DISPLAY"),
                                qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                qEnvironmentVariable("QT_QPA_PLATFORM"), probe.xServerAnswers());
}

bool applyIfNeeded(const DisplayProbe &probe) {
    // A variable set to an empty string counts as no choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    if (!probe.hasDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Log::line(QString::fromLatin1(logLine));
        return true;
    }
    // Without a value the variable stays unset and Qt picks its own platform.
    if (const std::optional<QString> platform =
            SessionRules::guiPlatform(sessionFromEnvironment(probe)))
        qputenv("QT_QPA_PLATFORM", platform->toLatin1());
    return false;
}

} // namespace DisplayFallback
