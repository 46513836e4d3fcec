#pragma once

#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertSource.h"

#include <QString>
#include <optional>

// One alert on its way from a signal handler to the alert centre's dispatch; never stored.
struct AlertEvent {
    AlertSource source = AlertSource::claudeCode;
    AlertKind kind = AlertKind::done;
    // The chat title, the project name, or a default such as "Claude chat"; part of the repeat
    // filter's key and of the notification body.
    QString name;
    // An extra body line: Claude Code's waiting message, an approval note, the add-on's detail.
    std::optional<QString> detail;
    // The chat's web address (browser events only).
    std::optional<QString> url;
    AlertFocus focus;
};
