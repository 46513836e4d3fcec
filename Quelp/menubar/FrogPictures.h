#pragma once

#include "WimbleCore/mood/FrogPicture.h"

#include <QImage>
#include <QString>
#include <optional>

// The eight mascot pictures among the app's resources, as PNG files in "ready" or else
// "Frog/ready", and how the four moving ones move. Main thread only.
namespace FrogPictures {

// How a picture is moved at one moment.
struct Movement {
    double scale = 1;    // vertical scale about the line the frog sits on
    double rotation = 0; // degrees
    double lift = 0;     // upward shift as a fraction of the drawn square
    bool operator==(const Movement &) const = default;
};

// The line the frog sits on, as a fraction of the picture's height from the top.
inline constexpr double baseLine = 113.0 / 128.0;

// The picture's file, or none.
std::optional<QString> url(FrogPicture picture);
// The picture, read once and kept; a null image when the file is missing or unreadable.
QImage image(FrogPicture picture);
// Whether the picture moves at all (breathing, hops, wiggle, dance).
bool moves(FrogPicture picture);
// The movement of `picture` at `t` seconds after it came on screen.
Movement movement(FrogPicture picture, double t);
// Where the resources are looked for; tests point it at a folder of their own. Empty: the
// app's resources. Changing it forgets the pictures read so far.
void setFolder(const QString &folder);

} // namespace FrogPictures
