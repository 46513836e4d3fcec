#include "Quelp/shell/DisplayFallback.h"

#include "WimbleCore/base/Log.h"

#include <QtGlobal>

namespace DisplayFallback {

bool applyIfNeeded(const DisplayProbe &probe) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || probe.hasDisplay())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Log::line(QString::fromLatin1(logLine));
    return true;
}

} // namespace DisplayFallback
