/*
 * Reads the Wayland clipboard by running wl-paste as a child process and passing its output to a
 * callback. Signals and a timer drive it, so the caller's event loop keeps running meanwhile.
 */
#include "Quelp/platform/remotedesktop/WlPasteClipboard.h"

#include <QProcess>
#include <QTimer>
#include <memory>

namespace {

constexpr int readTimeoutMs = 2000;

} // namespace

void WlPasteClipboard::read(QObject *context, Answer done) const {
    // As a child of `context` the process is destroyed with it, along with its connections and
    // timer, so `done` is then never called.
    auto *process = new QProcess(context);
    // Whichever comes first answers: the end of wl-paste, its failure to start, or the timeout.
    auto answer = std::make_shared<Answer>(std::move(done));
    const auto finish = [process, answer](std::optional<QByteArray> text) {
        if (!*answer)
            return;
        const Answer once = std::exchange(*answer, nullptr);
        // Cut off before kill(), so that the end it causes is not reported again.
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
        once(std::move(text));
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             finish(std::nullopt);
                         else
                             finish(process->readAllStandardOutput());
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError e) {
                         // Other errors are left to finished() or the timer; a process that failed
                         // to start never emits finished().
                         if (e == QProcess::FailedToStart)
                             finish(std::nullopt);
                     });
    QTimer::singleShot(readTimeoutMs, process, [finish] { finish(std::nullopt); });
    process->start(
        QStringLiteral("wl-paste"),
        {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("text/plain")});
}
