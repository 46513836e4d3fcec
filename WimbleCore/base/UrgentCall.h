#pragma once

#include <QObject>
#include <functional>

// Runs `job` on `context`'s thread ahead of the calls already queued there (a posted event of
// high priority), unless `context` is gone by then. For the few calls that someone waits on
// while a flood of ordinary ones is queued: a hook's Stop behind a burst of add-on events.
void callUrgently(QObject *context, std::function<void()> job);
