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
    // The sentence to show while the stored list of paired phones cannot be read, else empty;
    // asked at every drawing, for nothing announces a change of the file's permissions. None:
    // the list is taken as readable.
    std::function<QString()> listProblem;
    MascotPicture::Maker mascot;
    ChannelNameBox::Tools tools;
    // The code's expiry is written in this locale's short time format.
    QLocale locale;
};
