#pragma once

class QWidget;

namespace UsageLayout {

// Holds a widget of wrapping lines at least as tall as its lines need at its present width.
// A layout that aligns its items (as the kit's Card does) gives them their size-hint height,
// which for wrapped text is the height at some other width; this keeps the lines from being
// drawn over each other wherever the views are embedded.
void keepWrappedHeight(QWidget *widget);

} // namespace UsageLayout
