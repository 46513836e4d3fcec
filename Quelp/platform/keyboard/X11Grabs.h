#pragma once

#include <X11/Xlib.h>
#include <array>

// What every key grab on the root window shares: the lock variants a grab must cover, the
// modifier bit that Num Lock sits on, and a trap that turns X errors (BadAccess: another client
// holds the key) into a value instead of ending the program.
namespace X11Grabs {

// The modifier bit of Num Lock in the server's current mapping (Mod2 when it cannot be read).
unsigned numLockMask(Display *display);

// No lock, Caps Lock, Num Lock, and both: a grab holds only its exact modifiers.
std::array<unsigned, 4> lockVariants(unsigned numLock);

// Collects the errors of the requests made while it lives; restores the earlier handler (after
// a sync, so that every error has arrived) when it goes.
class ScopedErrors {
public:
    explicit ScopedErrors(Display *display);
    ~ScopedErrors();
    ScopedErrors(const ScopedErrors &) = delete;
    ScopedErrors &operator=(const ScopedErrors &) = delete;

    // The first error since the trap began (Success when none), after a sync.
    int firstError();

private:
    static int record(Display *, XErrorEvent *event);
    static inline int s_code = Success;
    Display *m_display;
    XErrorHandler m_previous = nullptr;
};

} // namespace X11Grabs
