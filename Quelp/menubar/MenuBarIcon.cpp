/*
 * Computes head animations from elapsed time and renders them into images that are kept for reuse.
 * pose rounds its values to coarse steps, so the same few poses recur; image looks them up in one
 * shared state and draws only what it has not drawn yet. A mood's art is loaded on first demand,
 * and a mood without usable art gets one plain drawn face instead.
 */
#include "Quelp/menubar/MenuBarIcon.h"

#include "Quelp/menubar/FrogArt.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QtMath>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace MenuBarIcon {
namespace {

constexpr double pi = 3.14159265358979323846;

// Eases from 0 to 1 with a flat start and end, for x from 0 to 1; 0.5 gives 0.5.
double smooth(double x) {
    return x * x * (3 - 2 * x);
}
double roundAway(double x) {
    return std::round(x); // halves away from zero
}

struct Key {
    FrogMood mood;
    Pose pose;
    bool dark;
    // The numbers are compared exactly, which finds kept frames because pose rounds them first.
    bool operator<(const Key &other) const {
        return std::tie(mood, pose.eyes, pose.lift, pose.scale, dark) <
               std::tie(other.mood, other.pose.eyes, other.pose.lift, other.pose.scale, other.dark);
    }
};

struct State {
    QString folder = QStringLiteral(":/Frog/menubar");
    std::set<FrogMood> read; // moods whose file was read, whether it parsed or not
    std::map<FrogMood, FrogHead> art;
    std::map<Key, ImageRef> cache;
    ImageRef fallback;
};

State &state() {
    static State s;
    return s;
}

// Each mood's head is read when it is first shown: the start shows one of them.
void load(FrogMood mood) {
    State &s = state();
    // Marked before the file is opened, so missing or broken art is not read again for each frame.
    if (!s.read.insert(mood).second)
        return;
    FrogArt::initResources();
    QFile file(s.folder + QStringLiteral("/quelp-menubar-") + rawValue(mood) +
               QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    FrogHead head = FrogHead::parse(file.readAll(), &ok);
    if (ok && head.usable())
        s.art.emplace(mood, std::move(head));
}

QImage blankFrame() {
    QImage picture(qRound(width * pixelRatio), qRound(height * pixelRatio),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

std::optional<Pose> pose(FrogMood mood, double t) {
    switch (mood) {
    case FrogMood::working: {
        // Each 2.6 s the eyes rest, glide left, hold and return. At u = 1.1, c is 0.5 and the
        // shift is -8 / 2 = -4; the furthest is -8.
        const double u = std::fmod(t, 2.6);
        double c = 0;
        if (u < 0.9)
            c = 0;
        else if (u < 1.3)
            c = smooth((u - 0.9) / 0.4);
        else if (u < 2.2)
            c = 1;
        else
            c = 1 - smooth((u - 2.2) / 0.4);
        return Pose{roundAway(-16 * c) / 2, 0, 1};
    }
    case FrogMood::finished: {
        if (t >= 0.9)
            return std::nullopt;
        // Two hops of 0.45 s, the second lower. The first peaks at t = 0.225, where the sine is 1
        // and the lift 2.3.
        const double amplitude = t < 0.45 ? 2.3 : 1.4;
        return Pose{0, roundAway(10 * amplitude * std::sin(pi * std::fmod(t, 0.45) / 0.45)) / 10,
                    1};
    }
    case FrogMood::needsYou: {
        const double u = std::fmod(t, 2.8);
        // The head shrinks to 0.86 at u = 0.6, is back at 1 by 1.2 and then rests until 2.8.
        const double scale =
            u < 1.2 ? roundAway(100 * (1 + 0.14 * std::sin(-pi * u / 1.2))) / 100 : 1.0;
        return Pose{0, 0, scale};
    }
    case FrogMood::sleepy:
    case FrogMood::careful:
    case FrogMood::stop:
        break;
    }
    return std::nullopt;
}

ImageRef fallback() {
    State &s = state();
    if (s.fallback)
        return s.fallback;
    QImage picture = blankFrame();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelRatio, pixelRatio);
    const QRectF face(4.5, 2.5, 14, 14);
    painter.setPen(QPen(Qt::black, 1.6));
    painter.drawEllipse(face);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(9.2, 7.8), 1.2, 1.4);
    painter.drawEllipse(QPointF(13.8, 7.8), 1.2, 1.4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: from 200 to 340 degrees, the lower part of the oval,
    // which makes the smile.
    painter.drawArc(QRectF(8, 7.5, 7, 5.5), 200 * 16, 140 * 16);
    painter.end();
    // Set after painting, because the painter was scaled by hand and would otherwise scale twice.
    picture.setDevicePixelRatio(pixelRatio);
    s.fallback = std::make_shared<const Image>(Image{picture, true, QStringLiteral("Quelp")});
    return s.fallback;
}

const FrogHead *art(FrogMood mood) {
    load(mood);
    const auto found = state().art.find(mood);
    return found == state().art.end() ? nullptr : &found->second;
}

ImageRef image(FrogMood mood, const Pose &pose, bool dark) {
    const FrogHead *head = art(mood);
    if (!head)
        return fallback();
    const bool amber = mood == FrogMood::needsYou;
    // Only the amber head differs by `dark`; the others share one frame for both.
    const Key key{mood, pose, dark && amber};
    State &s = state();
    if (const auto cached = s.cache.find(key); cached != s.cache.end())
        return cached->second;

    QColor colour = Qt::black;
    if (amber)
        colour = dark ? QColor::fromRgbF(1.0f, 0.8f, 0.22f) : QColor::fromRgbF(0.72f, 0.46f, 0.0f);
    QImage picture = blankFrame();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelRatio, pixelRatio);
    const QSizeF art = head->size();
    // At scale 1 the head is 22 points wide: art 110 units wide gives 0.2. Lift is subtracted
    // below because y grows downwards.
    const double s2 = pose.scale * 22 / art.width();
    painter.translate(width / 2 - art.width() * s2 / 2,
                      height / 2 - art.height() * s2 / 2 - pose.lift);
    painter.scale(s2, s2);
    head->draw(painter, colour, pose.eyes);
    painter.end();
    picture.setDevicePixelRatio(pixelRatio);

    auto made = std::make_shared<const Image>(Image{picture, !amber, QStringLiteral("Quelp")});
    s.cache.emplace(key, made);
    return made;
}

// The fallback stays, as it uses no art. Pointers from art() end here, while images already handed
// out live on.
void setArtFolder(const QString &folder) {
    State &s = state();
    s.folder = folder;
    s.read.clear();
    s.art.clear();
    s.cache.clear();
}

QString artFolder() {
    return state().folder;
}

} // namespace MenuBarIcon
