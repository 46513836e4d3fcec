#pragma once

#include "Quelp/platform/accessibility/AccessibilityTree.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reading the notification banners on screen from the notification server's own windows,
// where the server exposes them in the accessibility tree. Stateless; every walk is bounded
// in depth and in the number of elements it reads.
namespace NotificationScreen {

struct Banner {
    AxElement element;
    QStringList texts; // distinct texts in first-seen order

    // The texts as the check compares them.
    QString text() const { return texts.join(QStringLiteral(" | ")); }
};

// What one look at the screen found: whether the server's windows could be read at all (a
// server that draws its banners without an accessibility tree cannot be read), and the banners.
struct Look {
    bool readable = false;
    QList<Banner> banners;
};

// Deepest level below a window where banners are looked for, and below a banner for texts.
constexpr int bannerDepth = 13;
constexpr int textDepth = 9;
// Elements read per look at most, so a huge tree cannot hold the reader.
constexpr int maxElements = 3000;

Look look(AccessibilityTree &tree);
// The banners on screen, in tree order.
QList<Banner> visibleBanners(AccessibilityTree &tree);
// The distinct texts of an element and its descendants down to `textDepth`, depth first.
QStringList texts(AccessibilityTree &tree, const AxElement &element, int depth = 0);

// Case-sensitive containment; the empty text is never contained.
bool contains(const QString &text, const QString &part);

} // namespace NotificationScreen
