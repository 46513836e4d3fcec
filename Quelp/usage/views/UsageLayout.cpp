/*
 * Matches a widget's minimum height to what its layout needs at the current width.
 */
#include "Quelp/usage/views/UsageLayout.h"

#include <QLayout>
#include <QWidget>

namespace UsageLayout {

void keepWrappedHeight(QWidget *widget) {
    QLayout *layout = widget->layout();
    // A hidden or unsized widget is left alone; a later call, once it is shown, does the work.
    if (!layout || !widget->isVisible() || widget->width() <= 0)
        return;
    const int height = layout->totalHeightForWidth(widget->width());
    // Resize handlers call this, so an unchanged height is not set again.
    if (height > 0 && height != widget->minimumHeight())
        widget->setMinimumHeight(height);
}

} // namespace UsageLayout
