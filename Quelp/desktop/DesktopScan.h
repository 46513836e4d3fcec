#pragma once

#include "Quelp/platform/accessibility/AccessibilityTree.h"
#include "WimbleCore/usage/LimitScope.h"

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

// What one look at a desktop chat app saw. `failed` marks a look that saw nothing at all (the
// app or its windows could not be read): such a result says nothing about whether a reply is
// still being written. A look cut short by its bounds is no failure: it tells what it saw.
struct DesktopScanResult {
    bool writing = false;            // a stop button is shown
    std::optional<QString> approval; // the label of the approval button found
    std::optional<QString> title;    // the chat's title, cleaned
    bool limitShown = false;         // a usage-limit message is shown
    LimitScope limitScope = LimitScope::window;
    bool failed = false;
    QString failure; // why it failed, for diagnostics

    bool operator==(const DesktopScanResult &) const = default;
};

// Reading one desktop chat app's element tree for the stop button, an approval button, a
// usage-limit message and the chat's title: the app is asked for its buttons, texts and web
// areas outright where it answers such questions, and its tree is walked breadth first where it
// does not. Runs on the desktop watcher's worker thread and touches nothing but the tree.
namespace DesktopScan {

struct Limits {
    int maxElements = 6000; // elements examined per app (walked, or asked for of each kind)
    int maxDepth = 64;      // levels below a window
    // Time for one app's look, so an app that answers every request at the last moment cannot
    // hold the watcher; a look that runs out of it tells what it saw so far.
    qint64 budgetMs = 8000;
};

// `elapsedMs` tells the milliseconds since the walk began (a test clock in tests).
DesktopScanResult scan(AccessibilityTree &tree, qint64 pid, bool requestTree, const Limits &limits,
                       const std::function<qint64()> &elapsedMs);

// Button labels that mean a reply is being written, and ones that ask for the user's approval.
const QRegularExpression &stopLabels();
const QRegularExpression &approvalLabels();
// A window or web-area title without the app's name at its end; none for a generic title.
std::optional<QString> cleanTitle(const QString &title);

} // namespace DesktopScan
