/*
 * Sends each message, prefixed if needed, to syslog, then to standard error, then to an optional
 * sink. The sink is shared by all threads and guarded by one mutex.
 */
#include "WimbleCore/base/Log.h"

#include <QMutex>
#include <cstdio>
#include <syslog.h>

namespace {

QMutex &sinkMutex() {
    static QMutex mutex;
    return mutex;
}

Log::Sink &sink() {
    static Log::Sink current;
    return current;
}

void openSyslogOnce() {
    static const bool opened = [] {
        openlog("quelp", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
}

} // namespace

namespace Log {

void line(const QString &message) {
    const QString text =
        message.startsWith(QLatin1String("Quelp: ")) ? message : QStringLiteral("Quelp: ") + message;
    const QByteArray utf8 = text.toUtf8();
    openSyslogOnce();
    // The message goes in as an argument, so percent signs in it are not read as format
    // directives.
    syslog(LOG_NOTICE, "%s", utf8.constData());
    std::fprintf(stderr, "%s\n", utf8.constData());
    std::fflush(stderr);
    // The lock is held while the sink runs, so a sink must not call line or setSink: the mutex is
    // not recursive.
    QMutexLocker lock(&sinkMutex());
    if (sink())
        sink()(text);
}

void setSink(Sink newSink) {
    QMutexLocker lock(&sinkMutex());
    sink() = std::move(newSink);
}

} // namespace Log
