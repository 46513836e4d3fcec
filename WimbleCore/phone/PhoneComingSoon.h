#pragma once

#include <QString>

// What the alerts step and the Alerts page show in place of the phone set-up when it is not
// offered in this build.
namespace PhoneComingSoon {

inline QString title() {
    return QStringLiteral("Alerts on your iPhone: coming soon");
}
inline QString haveItButton() {
    return QStringLiteral("I already have the Quelp iPhone app");
}
inline QString text(bool playful) {
    return playful ? QStringLiteral(
                         "My iPhone app is almost ready for the App Store. Until then I'll tap you "
                         "on the shoulder right here on your computer.")
                   : QStringLiteral(
                         "The Quelp iPhone app is coming soon to the App Store. Until then, your "
                         "alerts appear on this computer.");
}

} // namespace PhoneComingSoon
