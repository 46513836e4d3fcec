#pragma once

#include <functional>

class AccessibilityTree;

// What the accessibility explainer asks every second: may Quelp read the other apps (the
// accessibility bus is up and enabled) and type for the user (the X server has XTest)? The
// bus's answer is the tree's last known one and never waits; XTest is asked once.
namespace AccessibilityReady {
std::function<bool()> of(const AccessibilityTree &tree);
} // namespace AccessibilityReady
