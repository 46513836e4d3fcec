#pragma once

#include <QByteArray>
#include <QVariant>

class QObject;
class QWidget;
class QPropertyAnimation;

// The one animation for state changes: a quick ease without overshoot (about a quarter of a
// second), or none at all when the desktop reduces motion.
namespace WBAnimation {

inline constexpr int durationMs = 250;

// Moves `target`'s property to `value`, animated unless `look` of `widget` reduces motion;
// returns the running animation, or nullptr when the value was set at once.
QPropertyAnimation *animate(QWidget *widget, QObject *target, const QByteArray &property,
                            const QVariant &value);

} // namespace WBAnimation
