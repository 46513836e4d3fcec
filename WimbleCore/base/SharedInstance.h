#pragma once

#include <cstdio>
#include <cstdlib>

// The one process-wide instance of a service, as the composition root registered it. A
// service's `shared()` returns `SharedInstance<Service>::get()`; nothing but the composition
// root (or a test that builds the same graph) calls `set`. Reaching for an instance that was
// never registered is a wiring fault, so it ends the program with a line naming the type.
template <class T> class SharedInstance {
public:
    static void set(T *instance) { slot() = instance; }
    static bool isSet() { return slot() != nullptr; }
    static T &get() {
        if (!slot()) {
            std::fprintf(stderr, "Quelp: no %s was registered\n", __PRETTY_FUNCTION__);
            std::abort();
        }
        return *slot();
    }

private:
    static T *&slot() {
        static T *instance = nullptr;
        return instance;
    }
};
