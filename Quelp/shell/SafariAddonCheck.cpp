/*
 * Turns an asynchronous question about the Safari add-on into a blocking one with a time limit,
 * then into a printed word and an exit status. The completion and the waiting loop share a text
 * holder and an atomic flag, and the flag alone tells the loop that the text is ready.
 */
#include "Quelp/shell/SafariAddonCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace SafariAddonCheck {

namespace {

// Runs the event loop for one step, or just waits when the process has no application object.
void runLoopFor(int ms) {
    // A QEventLoop needs an application object; without one, nothing is dispatched on this thread
    // while it sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

QString answerFor(const std::optional<SafariExtensions::State> &state,
                  const std::optional<SafariExtensions::Error> &error) {
    // A state wins over an error when both are given.
    if (state)
        return state->enabled ? QStringLiteral("on") : QStringLiteral("off");
    if (error) {
        if (error->domain == QLatin1String(SafariExtensions::errorDomain) &&
            error->code == SafariExtensions::extensionNotFound)
            return QStringLiteral("missing");
        return QStringLiteral("no answer (") + error->description + QLatin1Char(')');
    }
    return QStringLiteral("no answer (?)");
}

QString ask(double timeoutSeconds, SafariExtensions &safari) {
    // Shared with the completion, which may outlive this call when Safari answers late.
    auto answer = std::make_shared<Box>(QStringLiteral("no answer"));
    auto answered = std::make_shared<std::atomic<bool>>(false);
    safari.stateOf(QString::fromLatin1(SafariExtensions::quelpAddonID),
                   [answer, answered](std::optional<SafariExtensions::State> state,
                                      std::optional<SafariExtensions::Error> error) {
                       // The text is stored before the flag is released, so a loop that sees the
                       // flag also sees the finished text.
                       answer->set(answerFor(state, error));
                       answered->store(true, std::memory_order_release);
                   });
    QDeadlineTimer deadline(static_cast<qint64>(timeoutSeconds * 1000.0));
    // An answer given during stateOf skips the wait. Otherwise the flag is looked at after each
    // step, so the wait can pass the deadline by about one step.
    while (!answered->load(std::memory_order_acquire) && !deadline.hasExpired())
        runLoopFor(50);
    // An answer that arrives after the deadline does not count.
    return answered->load(std::memory_order_acquire) ? answer->value()
                                                     : QStringLiteral("no answer");
}

int exitStatus(const QString &answer) {
    if (answer == QLatin1String("on"))
        return 0;
    if (answer == QLatin1String("off"))
        return 2;
    if (answer == QLatin1String("missing"))
        return 3;
    // Covers a timeout as well as every "no answer (...)" text.
    return 4;
}

int answerSwitch(SafariExtensions &safari) {
    const QString answer = ask(switchTimeoutSeconds, safari);
    std::printf("%s\n", answer.toUtf8().constData());
    std::fflush(stdout);
    return exitStatus(answer);
}

} // namespace SafariAddonCheck
