#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/status/StatusReport.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/UsageMeter.h"

#ifndef QUELP_VERSION
#define QUELP_VERSION "?"
#endif

// The program's own services. Safari support and the browser connector are plugged in by the
// composition root, as Paste Guard and the hot key's symbols will be once this build has them.
StatusReport::Sources StatusReport::programSources() {
    Sources s;
    s.alerts = &AlertCenter::shared();
    s.server = &LocalServer::shared();
    s.prefs = &Prefs::shared();
    s.claudeCodeConnected = [] { return ClaudeCodeConnector::shared().connected(); };
    s.instructions = [] { return InstructionStore::shared().items().size(); };
    s.phones = [] { return PhoneConnections::shared().phones(); };
    s.lastPhoneDelivery = [] { return PhoneConnections::shared().lastDelivery(); };
    s.usage = [](UsageServiceID service) { return UsageMeter::shared().snapshot(service); };
    s.usageCountsFile = [] { return UsageMeter::shared().loadResult(); };
    s.updates = [] { return Updater::shared().lastCheck(); };
    s.desktopAppsWatched = [] { return DesktopWatcher::shared().watching(); };
    s.accessibilityAllowed = [] { return AtspiTree::shared().trusted(); };
    // The desktop identifier of the program (its bundle identifier elsewhere).
    s.bundleID = QStringLiteral("com.marrowfen.quelp.mac");
    s.version = QStringLiteral(QUELP_VERSION);
    return s;
}

StatusReport &StatusReport::shared() {
    static StatusReport *report = new StatusReport(programSources());
    return *report;
}
