/*
 * Looks for an X server first and for a Wayland socket only when none answers. The X result and
 * its connection are kept in mutable members, so later const calls reuse them.
 */
#include "Quelp/platform/display/LinuxDisplayProbe.h"

#include "Quelp/platform/x11/X11Connection.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool waylandSocketExists() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    // An absolute value is the socket's path itself; a name such as wayland-0 is looked up under
    // XDG_RUNTIME_DIR.
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1Char('/') + name);
}

} // namespace

LinuxDisplayProbe::LinuxDisplayProbe() = default;
LinuxDisplayProbe::~LinuxDisplayProbe() = default;

// Opening a display is a round trip to the server; the start asks more than once.
bool LinuxDisplayProbe::xServerAnswers() const {
    if (!m_xAnswered) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            m_xAnswered = false;
        } else {
            m_connection = std::make_unique<X11Connection>();
            m_xAnswered = m_connection->display() != nullptr;
            if (!*m_xAnswered)
                m_connection.reset();
        }
    }
    return *m_xAnswered;
}

bool LinuxDisplayProbe::hasDisplay() const {
    return xServerAnswers() || waylandSocketExists();
}

std::unique_ptr<X11Connection> LinuxDisplayProbe::takeConnection() {
    // The recorded answer stays true after the move, so later questions open no second connection;
    // another take gives null.
    return std::move(m_connection);
}
