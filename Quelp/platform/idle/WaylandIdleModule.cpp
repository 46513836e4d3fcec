/*
 * Looks up the module's exported function by name and calls it, handing the idle source it makes
 * to the caller to own.
 */
#include "Quelp/platform/idle/WaylandIdleModule.h"

#include "Quelp/platform/install/ProgramModule.h"
#include "WimbleCore/base/Log.h"

namespace WaylandIdleModule {

std::unique_ptr<IdleTime> make(const QString &programPath) {
    QString error;
    const auto entry = reinterpret_cast<Entry>(ProgramModule::entry(
        ProgramModule::path(programPath, QLatin1String(fileName)), entryName, &error));
    if (!entry) {
        Log::line(QStringLiteral("Quelp: no idle time from the compositor: ") + error);
        return nullptr;
    }
    // A null result becomes an empty pointer, without a log line.
    return std::unique_ptr<IdleTime>(entry());
}

} // namespace WaylandIdleModule
