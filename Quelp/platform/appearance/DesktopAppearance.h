#pragma once

#include <QObject>

// What the desktop says about its look. Without an answer: light, normal contrast, motion on,
// and no compositor.
struct DesktopLook {
    bool dark = false;         // the user prefers a dark appearance
    bool highContrast = false; // the desktop's raised contrast
    bool reduceMotion = false; // animations switched off
    bool compositing = false;  // a compositor runs, so windows can be translucent

    bool operator==(const DesktopLook &) const = default;
};

// The desktop's look, published: `look` and a change signal. Main thread only.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual DesktopLook look() const = 0;

signals:
    void lookChanged();
};
