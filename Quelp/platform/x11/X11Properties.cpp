/*
 * Reads window properties through Xlib and copies them into Qt and standard types, freeing Xlib's
 * buffers before returning. A property that is missing or of the wrong format gives an empty
 * result, not an error. The readers do not catch X errors themselves: a caller whose window may
 * vanish keeps an ErrorTrap alive around them.
 */
#include "Quelp/platform/x11/X11Properties.h"

#include <QFileInfo>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace X11Properties {

namespace {

// Xlib ignores the returned value; what counts is that the handler returns, since Xlib's default
// one ends the program.
int ignoreErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display *display) : m_display(display) {
    // The handler belongs to the whole process, not to one display, so nested traps must end in
    // reverse order or the wrong handler is restored.
    m_previous = reinterpret_cast<void (*)()>(XSetErrorHandler(ignoreErrors));
}

ErrorTrap::~ErrorTrap() {
    // False keeps the events already queued; True would throw away those that other users of the
    // connection still wait for.
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

unsigned long atom(Display *display, const char *name) {
    // False makes the server create an atom that does not exist yet, so an unknown name still
    // gives a usable atom.
    return XInternAtom(display, name, False);
}

std::vector<unsigned long> longs(Display *display, unsigned long window, const char *name,
                                 unsigned long type, long most) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    // The limit counts 32-bit units. When the property has another type, the server reports a
    // count of zero, so the list stays empty.
    const int status = XGetWindowProperty(display, window, atom(display, name), 0, most, False,
                                          type, &actualType, &actualFormat, &count, &after, &data);
    if (status == Success && data && actualFormat == 32) {
        // Xlib delivers 32-bit items as C longs, 8 bytes each on 64-bit Linux; reading them as
        // 32-bit integers would split every item in two.
        const auto *items = reinterpret_cast<unsigned long *>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

std::optional<unsigned long> cardinal(Display *display, unsigned long window, const char *name,
                                      unsigned long type) {
    const auto values = longs(display, window, name, type, 1);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

QString utf8Property(Display *display, unsigned long window, const char *name) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString text;
    // 1024 units of 4 bytes: at most 4096 bytes of text are read.
    if (XGetWindowProperty(display, window, atom(display, name), 0, 1024, False,
                           atom(display, "UTF8_STRING"), &actualType, &actualFormat, &count, &after,
                           &data) == Success &&
        data && actualFormat == 8)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    if (data)
        XFree(data);
    return text;
}

QString title(Display *display, unsigned long window) {
    // An empty _NET_WM_NAME counts as missing and falls through to the older property, which is
    // decoded in the locale's encoding.
    const QString name = utf8Property(display, window, "_NET_WM_NAME");
    if (!name.isEmpty())
        return name;
    char *legacy = nullptr;
    QString text;
    if (XFetchName(display, window, &legacy) != 0 && legacy)
        text = QString::fromLocal8Bit(legacy);
    if (legacy)
        XFree(legacy);
    return text;
}

QStringList wmClasses(Display *display, unsigned long window) {
    // Starts with null pointers because the frees below also run after a failed request.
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
    // The link cannot be read once the process has ended or when it belongs to another user; the
    // name is then empty.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

} // namespace X11Properties
