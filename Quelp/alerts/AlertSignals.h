#pragma once

#include "WimbleCore/alerts/AlertSignals.h"

#include <functional>

// Where the signal sources hand what they observed: the local server (Claude Code hook calls,
// browser add-on events) and the desktop watcher. The alert centre implements it; every call is
// made on the main thread.
class AlertSignals {
public:
    virtual ~AlertSignals() = default;
    virtual void handleClaudeCode(const ClaudeCodeSignal &signal) = 0;
    virtual void handleBrowser(const BrowserEvent &event) = 0;
    virtual void handleDesktop(const DesktopObservation &observation) = 0;
    // Runs `done` once what the signals handled so far counted is on disk, so that a peer is
    // answered only then (at once when nothing is pending).
    virtual void whenCountsSaved(std::function<void()> done) { done(); }
};
