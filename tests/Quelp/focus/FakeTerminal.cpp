// A stand-in terminal emulator for the desktop tests: one X window (WM_CLASS and title from the
// command line, _NET_WM_PID set) whose process owns a pseudo-terminal, with a child process
// ("sleep") that has the terminal as its controlling terminal, as a shell in a real terminal
// has. Prints the child's pid and the terminal's path on one line, then serves X events until
// it is ended; the child goes with the terminal (hang-up when the master side closes).
//   quelp_fake_terminal INSTANCE CLASS TITLE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t ending = 0;

void onSignal(int) {
    ending = 1;
}

pid_t startChildOn(int master) {
    const char *slaveName = ptsname(master);
    if (!slaveName)
        return -1;
    const pid_t child = fork();
    if (child != 0)
        return child;
    // A session of its own whose controlling terminal is the pty.
    setsid();
    const int slave = open(slaveName, O_RDWR);
    if (slave < 0)
        _exit(1);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2)
        close(slave);
    close(master);
    execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
    _exit(1);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INSTANCE CLASS TITLE\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;

    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 400, 300,
                                              0, BlackPixel(display, 0), WhitePixel(display, 0));
    XClassHint hint{argv[1], argv[2]};
    XSetClassHint(display, window, &hint);
    XStoreName(display, window, argv[3]);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<unsigned char *>(argv[3]), int(std::strlen(argv[3])));
    const long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);

    const pid_t child = startChildOn(master);
    if (child < 0)
        return 1;
    std::printf("%d %s\n", int(child), ptsname(master));
    std::fflush(stdout);

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    const int fd = ConnectionNumber(display);
    while (!ending) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 100000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    kill(child, SIGTERM);
    close(master);
    XCloseDisplay(display);
    return 0;
}
