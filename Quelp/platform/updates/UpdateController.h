#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

// One update that the feed offers, as signed by the publisher.
struct UpdateItem {
    QString version;        // dotted numbers, compared with the running version
    QString displayVersion; // shown to the user; the version when the feed gives none
    QUrl url;               // where the package is; never downloaded or run by the program
    QByteArray sha256;      // the package's digest (hex), for whoever installs it
    qint64 length = 0;
};

// Told the outcome of each update check, on the main thread.
class UpdateDelegate {
public:
    virtual ~UpdateDelegate() = default;
    virtual void validUpdateFound(const UpdateItem &item) = 0;
    virtual void noUpdateFound() = 0;
    virtual void updateCycleAborted(const QString &error) = 0;
};

// The updater that checks the feed: at once when started, then on its own schedule, and
// whenever the user asks.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The first check and the schedule.
    virtual void startUpdater() = 0;
    // "Check for updates…".
    virtual void checkForUpdates() = 0;
};
