/*
 * Brings a property to a new value, at once under reduced motion and otherwise by an animation
 * that, given no start value, begins at the property's current one.
 */
#include "Quelp/look/WBAnimation.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace WBAnimation {

QPropertyAnimation *animate(QWidget *widget, QObject *target, const QByteArray &property,
                            const QVariant &value) {
    if (Palette::lookOf(widget).reduceMotion) {
        target->setProperty(property.constData(), value);
        return nullptr;
    }
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(durationMs);
    // A critically damped spring settles like this: fast at first, no overshoot.
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    // The animation deletes itself when it stops, and goes with the target, its parent, if that is
    // destroyed first; callers must not hold the pointer beyond either.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace WBAnimation
