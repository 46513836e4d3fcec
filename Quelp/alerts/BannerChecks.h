#pragma once

#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertSource.h"

#include <QString>
#include <QVariantList>

// What the alert centre calls after it handed a desktop alert to the notification server:
// check that its banner appeared, and the records of those checks, newest first, at most ten.
// `BannerCheck` implements it; main thread only.
class BannerChecks {
public:
    virtual ~BannerChecks() = default;
    // Starts the check of one alert (its source and kind, the notification's title and the
    // alert's chat or project name) and returns at once.
    virtual void checkShown(AlertSource source, AlertKind kind, const QString &title,
                            const QString &name) = 0;
    virtual QVariantList shownChecks() const = 0;
};
