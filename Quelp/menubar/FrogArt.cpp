#include "Quelp/menubar/FrogArt.h"

#include <QtGlobal>

// Outside any namespace: the resource's initialiser is declared where this is called.
static void initFrogResources() {
    Q_INIT_RESOURCE(frog);
}

namespace FrogArt {
void initResources() {
    static const bool done = [] {
        initFrogResources();
        return true;
    }();
    (void)done;
}
} // namespace FrogArt
