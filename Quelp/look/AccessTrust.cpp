/*
 * Joins two conditions into one callable: typing is probed once, here, and the tree is asked on
 * each call.
 */
#include "Quelp/look/AccessTrust.h"

#include "Quelp/platform/accessibility/AccessibilityTree.h"
#include "Quelp/platform/x11/XTestPresence.h"

namespace AccessTrust {

std::function<bool()> of(const AccessibilityTree &tree) {
    const bool canType = XTestPresence::available();
    // The tree is captured by reference, so it must outlive the returned function.
    return [&tree, canType] { return canType && tree.trusted(); };
}

} // namespace AccessTrust
