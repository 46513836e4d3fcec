#pragma once

#include "WimbleCore/alerts/AlertEvent.h"
#include "WimbleCore/alerts/AlertOutcome.h"
#include "WimbleCore/alerts/AlertSignals.h"

// What one signal does, decided without touching the platform: the session and repeat
// bookkeeping, the looking check, still-working, the policy, the mood, the usage count, the
// alert record, the notification and the phone alert. The caller reads the context, runs one
// step and carries out the outcome; only `state` changes here.
namespace AlertStep {

// A repeat of the same source, kind and name within this long is dropped.
inline constexpr qint64 repeatWindowSeconds = 8;
// Claude Code's idle reminder this soon after a finished alert is held back.
inline constexpr qint64 reminderWindowSeconds = 900;

// Whether the step wants the count of Claude Code's background shells for this signal: a Stop
// whose payload lists no background tasks.
bool wantsProcessShells(const ClaudeCodeSignal &signal);

// Whether a browser event only counts (a message started, a limit reached): then the step reads
// nothing of the context but the time.
bool countsOnly(const BrowserEvent &event);

AlertOutcome claudeCode(AlertBookkeeping &state, const ClaudeCodeSignal &signal,
                        const AlertContext &context);
AlertOutcome browser(AlertBookkeeping &state, const BrowserEvent &event,
                     const AlertContext &context);
AlertOutcome desktop(AlertBookkeeping &state, const DesktopObservation &observation,
                     const AlertContext &context);

// The repeat filter and the policy for one alert: fills the outcome's record, notification,
// banner check and phone alert. Returns false when the alert was dropped as a repeat; `posted`
// then tells whether its earlier passage reached the desktop.
bool dispatch(AlertBookkeeping &state, const AlertEvent &event, const AlertContext &context,
              AlertOutcome &outcome, bool &posted);

// The quiet note of a Stop that left background work running.
AlertOutcome stillWorking(const QString &project, const QString &what, const AlertFocus &focus,
                          const AlertContext &context);

} // namespace AlertStep
