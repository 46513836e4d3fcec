#include "Quelp/look/AccessibilityReady.h"

#include "Quelp/platform/accessibility/AccessibilityTree.h"
#include "Quelp/platform/x11/XTestPresence.h"

namespace AccessibilityReady {

std::function<bool()> of(const AccessibilityTree &tree) {
    const bool canType = XTestPresence::available();
    return [&tree, canType] { return canType && tree.trusted(); };
}

} // namespace AccessibilityReady
