#pragma once

#include "Quelp/menubar/FrogHead.h"
#include "WimbleCore/mood/FrogMood.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

// The frog head in the tray: the art of each mood read once, the small animation of each mood
// as a pose at a time, and every drawn frame kept, so that an unchanged frame is the very same
// image object and the tray is not told about it again. Main thread only.
namespace MenuBarIcon {

// One frame of a mood's animation.
struct Pose {
    double eyes = 0;  // pupil shift in art units, negative to the left
    double lift = 0;  // how far the head is raised, in points
    double scale = 1; // size of the head around its centre
    bool operator==(const Pose &) const = default;
};

// One drawn frame: 23 × 20 pt, drawn at `pixelRatio` device pixels per point.
struct Image {
    QImage picture;
    bool isTemplate = true; // one colour, to be tinted for the panel it sits on
    QString description;    // "Quelp"
};
using ImageRef = std::shared_ptr<const Image>;

inline constexpr double width = 23;
inline constexpr double height = 20;
inline constexpr double pixelRatio = 2;

// The frame of `mood` at `t` seconds since it began; none when the mood does not move or its
// motion is over.
std::optional<Pose> pose(FrogMood mood, double t);

// The frame of `mood` in `pose`; `dark` matters only for the amber needs-you head. Moods
// without usable art give the fallback image.
ImageRef image(FrogMood mood, const Pose &pose, bool dark);

// The fallback: a plain smiling face.
ImageRef fallback();

// Where the art is read from: the app's resources unless a test points elsewhere. Changing it
// forgets the art and the frames drawn so far.
void setArtFolder(const QString &folder);
QString artFolder();
// The parsed head of a mood, or none when its art is missing or unusable.
const FrogHead *art(FrogMood mood);

} // namespace MenuBarIcon
