/*
 * Brings a signal from its handler into the Qt event loop: `onSignal` writes the number as a byte
 * to one end of a socket pair, and the notifier at the other end emits it. The ends are file-wide
 * because a handler receives no object.
 */
#include "Quelp/shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    // write() may be called in a signal handler; the non-blocking socket keeps it from hanging
    // when full.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

void install(int number) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Drains all waiting bytes; the non-blocking read then fails and ends the loop.
        while (::read(pipeEnds[1], &byte, 1) == 1)
            emit terminationRequested(byte);
    });
    // Only after the pair exists; if it failed, the default actions stay.
    install(SIGTERM);
    install(SIGINT);
    // A closed terminal or a session ending sends SIGHUP: the same orderly shutdown.
    install(SIGHUP);
}

TerminationSignals::~TerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}
