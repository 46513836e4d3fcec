#pragma once

#include <QLayout>
#include <QWidget>

// Takes a widget out of the view: out of its parent's layout and off the screen now, deleted once
// control is back in the event loop (the click that led here may come from inside it).
template <class W> void retire(W *&widget) {
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}
