/*
 * Finds and loads the pictures, and computes how each one is displaced at a given time. `image`
 * asks `url` for the file and keeps what it loads in one shared state, which also holds the folder
 * searched. `movement` uses no state, so the same time gives the same pose.
 */
#include "Quelp/menubar/FrogPictures.h"

#include "Quelp/menubar/FrogArt.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cmath>

namespace FrogPictures {
namespace {

constexpr double pi = 3.14159265358979323846;

struct State {
    QString folder;
    QHash<int, QImage> cache;
};
State &state() {
    static State s;
    return s;
}

} // namespace

std::optional<QString> url(FrogPicture picture) {
    FrogArt::initResources();
    const QString root = state().folder.isEmpty() ? QStringLiteral(":") : state().folder;
    const QString name = rawValue(picture) + QStringLiteral(".png");
    // The first match wins, so "ready" hides a file of the same name in "Frog/ready".
    for (const QString &sub : {QStringLiteral("/ready/"), QStringLiteral("/Frog/ready/")}) {
        const QString candidate = root + sub + name;
        if (QFile::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

QImage image(FrogPicture picture) {
    State &s = state();
    const int key = static_cast<int>(picture);
    if (const auto found = s.cache.constFind(key); found != s.cache.cend())
        return *found;
    const auto file = url(picture);
    if (!file)
        return {};
    QImage loaded(*file);
    if (loaded.isNull())
        return {}; // not kept: a later call tries again
    s.cache.insert(key, loaded);
    return loaded;
}

// Must name the same pictures as the cases in `movement`: `FrogView` schedules no frames for a
// picture that is missing here.
bool moves(FrogPicture picture) {
    return picture == FrogPicture::sleepy || picture == FrogPicture::success ||
           picture == FrogPicture::heyYou || picture == FrogPicture::happyDance;
}

Movement movement(FrogPicture picture, double t) {
    Movement m;
    switch (picture) {
    case FrogPicture::sleepy:
        // One breath takes 4 seconds: scale 1 at 0, 1.014 at 2, back to 1 at 4.
        m.scale = 1 + 0.014 * (0.5 - 0.5 * std::cos(pi * t / 2));
        break;
    case FrogPicture::success:
        // Two hops, the higher peaking at 0.275 seconds and the lower at 0.775, then still from 1
        // second on.
        if (t < 0.55)
            m.lift = 0.045 * std::sin(pi * t / 0.55);
        else if (t < 1)
            m.lift = 0.02 * std::sin(pi * (t - 0.55) / 0.45);
        break;
    case FrogPicture::heyYou: {
        // Two swings within 1.6 seconds, swelling and dying away, then rest until 4. `FrogView`
        // wraps its frames at the same 4 seconds.
        const double u = std::fmod(t, 4.0);
        if (u < 1.6)
            m.rotation = 2.2 * std::sin(2 * pi * u / 0.8) * std::sin(pi * u / 1.6);
        break;
    }
    case FrogPicture::happyDance:
        if (t < 2.4) {
            // The fade reaches 0 at 2.4 seconds, after three sways and six hops, so the dance ends
            // without a jump.
            const double fade = 1 - t / 2.4;
            m.rotation = 2.5 * std::sin(2 * pi * t / 0.8) * fade;
            m.lift = 0.02 * std::abs(std::sin(pi * t / 0.4)) * fade;
        }
        break;
    default:
        break;
    }
    return m;
}

void setFolder(const QString &folder) {
    state().folder = folder;
    // The cache is keyed by picture alone, so old entries would hide the new folder's files.
    state().cache.clear();
}

} // namespace FrogPictures
