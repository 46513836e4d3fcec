#include "Quelp/menubar/FrogView.h"

#include "Quelp/menubar/FrogPictures.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

// A change of the drawn picture smaller than this share of a device pixel is not worth a
// frame: the eye cannot tell it from the frame before.
constexpr double visibleStep = 0.25;
// The longest movement cycle of the pictures (the wiggle comes back every four seconds).
constexpr double longestCycle = 4.0;

int scalings = 0;
int frames = 0;
int movedFrames = 0;

struct ScaledKey {
    int picture;
    int width;
    int height;
    bool operator==(const ScaledKey &) const = default;
};
size_t qHash(const ScaledKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.picture, key.width, key.height);
}

// One frame: the picture, the square's and the copy's widths in device pixels, and the frame
// of the movement (-1: standing still).
struct FrameKey {
    int picture;
    int side;
    int width;
    int frame;
    bool operator==(const FrameKey &) const = default;
};
size_t qHash(const FrameKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.picture, key.side, key.width, key.frame);
}

// Which frame of its movement a moving picture shows `t` seconds after it came on screen: the
// nearest whole frame, counted within the cycle for the pictures that move for ever.
int frameIndex(FrogPicture picture, double t) {
    const long frame = std::lround(t * FrogView::framesPerSecond);
    const bool forEver = picture == FrogPicture::sleepy || picture == FrogPicture::heyYou;
    const long cycle = std::lround(longestCycle * FrogView::framesPerSecond);
    return static_cast<int>(forEver ? frame % cycle : frame);
}

// The picture smoothly scaled to `size` device pixels, made once per picture and size.
QPixmap scaled(FrogPicture picture, const QImage &image, QSize size) {
    static QHash<ScaledKey, QPixmap> cache;
    const ScaledKey key{static_cast<int>(picture), size.width(), size.height()};
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    ++scalings;
    QPixmap made =
        QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    cache.insert(key, made);
    return made;
}

// How far, in device pixels, the picture in a square of `side` stands apart between two
// movements: the lift, the rotation at the picture's edge, and the stretch of its height.
double distance(const FrogPictures::Movement &a, const FrogPictures::Movement &b, double side) {
    constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
    const double lift = std::abs(a.lift - b.lift) * side;
    const double turn = std::abs(a.rotation - b.rotation) * radiansPerDegree * side / 2;
    const double stretch = std::abs(a.scale - b.scale) * side;
    return std::max({lift, turn, stretch});
}

// The copy standing still, centred in a square of `square` device pixels.
QPixmap stillFrame(FrogPicture picture, const QPixmap &copy, QSize square) {
    static QHash<FrameKey, QPixmap> cache;
    const FrameKey key{static_cast<int>(picture), square.width(), copy.width(), -1};
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    QPixmap made(square);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    painter.drawPixmap((square.width() - copy.width()) / 2, (square.height() - copy.height()) / 2,
                       copy);
    painter.end();
    cache.insert(key, made);
    return made;
}

// The copy moved as at frame `frame` of its movement, in a square of `square` device pixels;
// each frame is drawn once and kept (a few megabytes at most), since Qt spreads a transformed
// drawing of this size over its thread pool and wakes several threads for each. Null when the
// frog stands still at that frame.
QPixmap movedFrame(FrogPicture picture, int frame, const QPixmap &copy, QSize square) {
    static QCache<FrameKey, QPixmap> cache(8 * 1024); // in kilobytes
    const FrogPictures::Movement m =
        FrogPictures::movement(picture, static_cast<double>(frame) / FrogView::framesPerSecond);
    if (m == FrogPictures::Movement{})
        return {};
    const FrameKey key{static_cast<int>(picture), square.width(), copy.width(), frame};
    if (const QPixmap *found = cache.object(key))
        return *found;
    ++movedFrames;
    QPixmap made(square);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF topLeft((square.width() - copy.width()) / 2,
                          (square.height() - copy.height()) / 2);
    // Moved about the line it sits on.
    const QPointF anchor(topLeft.x() + 0.5 * copy.width(),
                         topLeft.y() + FrogPictures::baseLine * copy.height());
    painter.translate(0, -m.lift * square.height());
    painter.translate(anchor);
    painter.rotate(m.rotation);
    painter.scale(1, m.scale);
    painter.translate(-anchor);
    painter.drawPixmap(topLeft, copy);
    painter.end();
    cache.insert(key, new QPixmap(made),
                 static_cast<qsizetype>(made.width()) * made.height() * 4 / 1024 + 1);
    return made;
}

} // namespace

FrogView::FrogView(FrogPicture picture, double size, bool reduceMotion, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_size(size), m_reduceMotion(reduceMotion) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        update();
        scheduleNext();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    m_began.start();
}

int FrogView::scalingsMade() {
    return scalings;
}

int FrogView::movedFramesMade() {
    return movedFrames;
}

int FrogView::framesDrawn() {
    return frames;
}

int FrogView::box() const {
    return static_cast<int>(std::max(m_size, 96.0));
}

QSize FrogView::sizeHint() const {
    if (FrogPictures::image(m_picture).isNull())
        return {0, 0};
    return {box(), box()};
}

void FrogView::setPicture(FrogPicture picture) {
    if (picture == m_picture)
        return;
    m_picture = picture;
    updateGeometry();
    restart();
}

void FrogView::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    restart();
}

void FrogView::setClockForTest(double seconds) {
    m_fixedClock = seconds;
    update();
    scheduleNext();
}

double FrogView::elapsed() const {
    return m_fixedClock ? *m_fixedClock : static_cast<double>(m_began.elapsed()) / 1000.0;
}

bool FrogView::moving() const {
    return !m_reduceMotion && FrogPictures::moves(m_picture);
}

void FrogView::restart() {
    m_began.restart();
    update();
    scheduleNext();
}

std::optional<double> FrogView::nextVisibleChange(FrogPicture picture, double t, double side) {
    if (!FrogPictures::moves(picture))
        return std::nullopt;
    const FrogPictures::Movement now = FrogPictures::movement(picture, t);
    const double step = 1.0 / framesPerSecond;
    const int steps = static_cast<int>(std::ceil(longestCycle * framesPerSecond)) + 1;
    for (int i = 1; i <= steps; ++i) {
        const double later = t + i * step;
        if (distance(FrogPictures::movement(picture, later), now, side) >= visibleStep)
            return later;
    }
    return std::nullopt;
}

// One wait until the frame that shows something new: none while hidden or still.
void FrogView::scheduleNext() {
    m_timer.stop();
    m_nextFrameIn.reset();
    if (!isVisible() || !moving())
        return;
    // On whole frames, so that every cycle shows the frames already made.
    const double now = std::round(elapsed() * framesPerSecond) / framesPerSecond;
    const double side = box() * devicePixelRatioF();
    const auto next = nextVisibleChange(m_picture, now, side);
    if (!next)
        return;
    m_nextFrameIn = std::max(0.0, *next - elapsed());
    m_timer.start(static_cast<int>(std::lround(*m_nextFrameIn * 1000.0)));
}

void FrogView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    restart();
}

void FrogView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
    m_nextFrameIn.reset();
}

void FrogView::paintEvent(QPaintEvent *) {
    const QImage picture = FrogPictures::image(m_picture);
    if (picture.isNull())
        return;
    ++frames;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = box();
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);

    if (m_picture == FrogPicture::careful) {
        // The line the careful frog stands on, its top edge on the frog's base line.
        const double lineHeight = std::max(0.035 * side, 3.0);
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.28f);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(square.center().x() - 0.46 * side,
                                      square.top() + FrogPictures::baseLine * side, 0.92 * side,
                                      lineHeight),
                               lineHeight / 2, lineHeight / 2);
        painter.fillPath(capsule, colour);
    }

    // Fit the picture into the square, on whole device pixels so that the kept copy is drawn
    // one to one.
    const double ratio = devicePixelRatioF();
    const QSizeF fitted = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
    const QSize pixels(static_cast<int>(std::lround(fitted.width() * ratio)),
                       static_cast<int>(std::lround(fitted.height() * ratio)));
    const QPixmap copy = scaled(m_picture, picture, pixels);
    const QSize squarePixels(static_cast<int>(std::lround(side * ratio)),
                             static_cast<int>(std::lround(side * ratio)));
    const QPointF squareTopLeft(std::round(square.left() * ratio) / ratio,
                                std::round(square.top() * ratio) / ratio);
    const int frame = moving() ? frameIndex(m_picture, elapsed()) : -1;
    QPixmap drawn = frame < 0 ? QPixmap() : movedFrame(m_picture, frame, copy, squarePixels);
    if (drawn.isNull())
        drawn = stillFrame(m_picture, copy, squarePixels);
    drawn.setDevicePixelRatio(ratio);
    painter.drawPixmap(squareTopLeft, drawn);
}
