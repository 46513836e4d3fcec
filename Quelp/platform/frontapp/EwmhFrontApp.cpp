#include "Quelp/platform/frontapp/EwmhFrontApp.h"

#include "Quelp/platform/frontapp/AppIdentifiers.h"

#include <QFileInfo>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Reads one 32-bit-format property as an unsigned long; absent when missing.
std::optional<unsigned long> cardinalProperty(Display *display, Window window, const char *name,
                                              Atom type) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return std::nullopt;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType,
                                          &actualFormat, &count, &after, &data);
    std::optional<unsigned long> value;
    if (status == Success && data && count == 1 && actualFormat == 32)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}

QStringList wmClasses(Display *display, Window window) {
    XClassHint hint{nullptr, nullptr};
    QStringList names;
    if (XGetClassHint(display, window, &hint) != 0) {
        if (hint.res_name)
            names << QString::fromLocal8Bit(hint.res_name);
        if (hint.res_class)
            names << QString::fromLocal8Bit(hint.res_class);
    }
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return names;
}

QString executableOf(qint64 pid) {
    if (pid <= 0)
        return {};
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

// X errors (a window that closed while we looked) must not end the program.
int ignoreErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

EwmhFrontApp::EwmhFrontApp() {
    m_display = XOpenDisplay(nullptr);
}

EwmhFrontApp::~EwmhFrontApp() {
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

std::optional<FrontAppInfo> EwmhFrontApp::front() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return std::nullopt;
    auto *previous = XSetErrorHandler(ignoreErrors);
    const auto active =
        cardinalProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    std::optional<FrontAppInfo> result;
    if (active && *active != 0) {
        const auto window = static_cast<Window>(*active);
        FrontAppInfo info;
        if (const auto pid = cardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL))
            info.pid = static_cast<qint64>(*pid);
        info.executable = executableOf(info.pid);
        info.appID = AppIdentifiers::forProgram(info.executable, wmClasses(display, window));
        result = info;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return result;
}
