#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

namespace {

QTemporaryDir &root() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quelp-test-XXXXXX"));
    return dir;
}

void makeXdgFolders(const QString &home) {
    const QStringList folders{".config", ".local/share", ".cache", ".local/state"};
    for (const QString &folder : folders)
        QDir(home).mkpath(folder);
}

} // namespace

namespace TestEnv {

void prepare() {
    const QString homePath = root().path() + QStringLiteral("/home");
    QDir().mkpath(homePath);
    makeXdgFolders(homePath);
    qputenv("HOME", homePath.toUtf8());
    qputenv("XDG_CONFIG_HOME", (homePath + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (homePath + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (homePath + "/.cache").toUtf8());
    qputenv("XDG_STATE_HOME", (homePath + "/.local/state").toUtf8());
    // Inside a desktop of run-desktop its runtime folder is this test's own already. Elsewhere,
    // a runtime folder of our own, so that a quelp started by a test finds no other running
    // instance (one per user, over a socket there), and temporary files that go with it.
    if (qEnvironmentVariableIsEmpty("QUELP_DESKTOP_ROOT")) {
        const QString ownRuntime = root().path() + QStringLiteral("/run");
        QDir().mkpath(ownRuntime);
        QFile::setPermissions(ownRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", ownRuntime.toUtf8());
        // Like /tmp: a case that acts as another user (nobody) reaches it and writes there.
        const QString ownTemp = root().path() + QStringLiteral("/tmp");
        QDir().mkpath(ownTemp);
        ::chmod(QFile::encodeName(root().path()).constData(), 0711);
        ::chmod(QFile::encodeName(ownTemp).constData(), 01777);
        qputenv("TMPDIR", ownTemp.toUtf8());
    }
    // Desktop tests run with an X display of their own; all others offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString home() {
    return root().path() + QStringLiteral("/home");
}

void resetHome() {
    QDir(home()).removeRecursively();
    QDir().mkpath(home());
    makeXdgFolders(home());
}

void skipWelcomeTour() {
    QSettings(home() + QStringLiteral("/.config/Quelp/Quelp.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("onboardingDone"), true);
}

QString sourceDir() {
    const QString fromEnv = qEnvironmentVariable("QUELP_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(QUELP_SOURCE_DIR_FALLBACK) : fromEnv;
}

QString binaryDir() {
    const QString fromEnv = qEnvironmentVariable("QUELP_BINARY_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(QUELP_BINARY_DIR_FALLBACK) : fromEnv;
}

QString quelpBinary() {
    return binaryDir() + QStringLiteral("/bin/quelp");
}

ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input,
                  int timeoutMs, const QStringList &extraEnv) {
    QProcess process;
    if (!extraEnv.isEmpty()) {
        QStringList env = QProcess::systemEnvironment();
        env += extraEnv; // later entries win
        process.setEnvironment(env);
    }
    process.start(program, args);
    ProcessResult result;
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace TestEnv
