#pragma once

#include <QObject>

// Records when Quelp last ran, so that the next start can tell that it was not running.
class RunningWatch : public QObject {
    Q_OBJECT
public:
    static RunningWatch &shared();

    // Writes the current time under "lastRunningAt", unless a self-test runs.
    void mark();

private:
    using QObject::QObject;
};
