#pragma once

#include "Quelp/phone/views/ChannelNameBox.h"
#include "Quelp/phone/views/MascotPicture.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

class AlertCenter;
class PhoneConnections;
class Prefs;

// What the phone set-up views are built over; the composition root fills it once.
struct PhoneViewServices {
    PhoneConnections *phones = nullptr;
    Prefs *prefs = nullptr;
    AlertCenter *alerts = nullptr; // the older set-up's test alert
    // The companion app's store page (the build configuration), or none.
    std::function<std::optional<QString>()> appStoreURL;
    // The signing team of the running build, or none (PhoneSetup::offered).
    std::function<std::optional<QString>()> teamID;
    MascotPicture::Maker mascot;
    ChannelNameBox::Tools tools;
    // The code's expiry is written in this locale's short time format.
    QLocale locale;
};
