#pragma once

// The built quelp program, started by a test and kept running until the test ends it; what it
// writes to standard error (its log lines) is collected as it comes.
#include <QByteArray>
#include <QProcess>
#include <QStringList>

class RunningQuelp {
public:
    // `environment` ("NAME=value" entries) is added to the test's own environment.
    explicit RunningQuelp(const QStringList &arguments = {}, const QStringList &environment = {});
    ~RunningQuelp();
    RunningQuelp(const RunningQuelp &) = delete;
    RunningQuelp &operator=(const RunningQuelp &) = delete;

    // Waits until one whole line of the log is `line`.
    bool waitForLine(const QString &line, int timeoutMs = 10000);
    // Waits until the log holds `text` anywhere.
    bool waitForText(const QByteArray &text, int timeoutMs = 10000);
    QStringList log() const;
    // Standard error as written so far.
    const QByteArray &err() const { return err_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

    // Sends a signal and waits for the process to end; its exit status, or -1.
    int end(int signalNumber);
    // Asks it to quit and waits; whether it ended within the time.
    bool terminate(int timeoutMs = 10000);
    // Kills it (if it still runs) and waits for it.
    void kill();

private:
    QProcess process_;
    QByteArray err_;
};
