/*
 * Runs the quelp program as a child process and gathers its standard error in err_ through a
 * signal. Both text waits search everything gathered since the start, so output that came before
 * the wait satisfies them too. Destruction kills a process that still runs.
 */
#include "tests/support/RunningQuelp.h"

#include "tests/support/TestEnv.h"

#include <csignal>

RunningQuelp::RunningQuelp(const QStringList &arguments, const QStringList &environment) {
    if (!environment.isEmpty())
        process_.setEnvironment(QProcess::systemEnvironment() + environment);
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { err_ += process_.readAllStandardError(); });
    process_.start(TestEnv::quelpBinary(), arguments);
}

RunningQuelp::~RunningQuelp() {
    kill();
}

bool RunningQuelp::waitForLine(const QString &line, int timeoutMs) {
    return TestEnv::waitFor([&] { return log().contains(line); }, timeoutMs);
}

bool RunningQuelp::waitForText(const QByteArray &text, int timeoutMs) {
    return TestEnv::waitFor([&] { return err_.contains(text); }, timeoutMs);
}

QStringList RunningQuelp::log() const {
    // The last entry may be a line still being written.
    return QString::fromUtf8(err_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int RunningQuelp::end(int signalNumber) {
    ::kill(static_cast<pid_t>(process_.processId()), signalNumber);
    if (!TestEnv::waitFor([&] { return process_.state() == QProcess::NotRunning; }, 10000))
        return -1;
    // Death by the signal itself gives -1, as a timeout does; a program that catches it and exits
    // with 0 gives 0.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool RunningQuelp::terminate(int timeoutMs) {
    process_.terminate();
    return process_.waitForFinished(timeoutMs);
}

void RunningQuelp::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}
