#include "Quelp/platform/display/LinuxDisplayProbe.h"

#include <QDir>
#include <QFileInfo>
#include <X11/Xlib.h>

namespace {

bool xDisplayAnswers() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

bool waylandSocketExists() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1Char('/') + name);
}

} // namespace

bool LinuxDisplayProbe::xServerAnswers() const {
    return xDisplayAnswers();
}

bool LinuxDisplayProbe::hasDisplay() const {
    return xDisplayAnswers() || waylandSocketExists();
}
