#pragma once

#include "WimbleCore/alerts/AlertSignals.h"

// Where the signal sources hand what they observed: the local server (Claude Code hook calls,
// browser add-on events) and the desktop watcher. The alert centre implements it; every call is
// made on the main thread.
class AlertSignals {
public:
    virtual ~AlertSignals() = default;
    virtual void handleClaudeCode(const ClaudeCodeSignal &signal) = 0;
    virtual void handleBrowser(const BrowserEvent &event) = 0;
    virtual void handleDesktop(const DesktopObservation &observation) = 0;
};
