#include "Quelp/look/AccessibilityReady.h"

#include "Quelp/platform/accessibility/AccessibilityTree.h"
#include "Quelp/platform/x11/XTestPresence.h"

#include <memory>
#include <optional>

namespace AccessibilityReady {

// The X server is asked about XTest when a view first wants the answer, not while the windows
// are built at start: it opens a connection of its own, and its answer does not change.
std::function<bool()> of(const AccessibilityTree &tree) {
    auto canType = std::make_shared<std::optional<bool>>();
    return [&tree, canType] {
        if (!*canType)
            *canType = XTestPresence::available();
        return **canType && tree.trusted();
    };
}

} // namespace AccessibilityReady
