#pragma once

// Reading X11 window properties, shared by the front-application and window layers. No X11
// header comes with it (their macros clash with Qt's): windows and atoms are passed as the
// unsigned longs that Xlib's Window and Atom are.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct _XDisplay;
typedef struct _XDisplay Display; // as Xlib.h declares it

namespace X11Properties {

// Ignores X errors (a window that closed while we looked at it must not end the program) for
// its lifetime, and syncs before restoring the previous handler so that late errors land here.
class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

private:
    Display *m_display;
    void (*m_previous)() = nullptr; // the earlier XErrorHandler
};

unsigned long atom(Display *display, const char *name);

// A property of 32-bit items (windows, cardinals, atoms) as a list; empty when missing.
std::vector<unsigned long> longs(Display *display, unsigned long window, const char *name,
                                 unsigned long type, long most = 4096);
// The first item of such a property; absent when missing.
std::optional<unsigned long> cardinal(Display *display, unsigned long window, const char *name,
                                      unsigned long type);
// A UTF8_STRING property; empty when missing.
QString utf8Property(Display *display, unsigned long window, const char *name);
// _NET_WM_NAME, else the legacy WM_NAME.
QString title(Display *display, unsigned long window);
// WM_CLASS: the instance and class names.
QStringList wmClasses(Display *display, unsigned long window);
// The file name of a process's executable from /proc; empty when unknown.
QString executableOf(qint64 pid);

} // namespace X11Properties
