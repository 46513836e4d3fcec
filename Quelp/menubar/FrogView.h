#pragma once

#include "WimbleCore/mood/FrogPicture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>

// One mascot picture at a size (never drawn in a square smaller than 96 points), brought to
// life by its small movement while it is on screen, unless the desktop asks for less motion.
// A picture whose file is missing draws nothing and takes no space.
//
// The picture is scaled smoothly once per size and kept, and so is each frame of its movement
// (on a grid of 30 a second), so that a frame on screen is a plain copy. A new frame is shown
// only when the movement has shifted the picture by a visible part of a pixel,
// and while the frog keeps still (between two wiggles, after its hop) or the view is hidden,
// nothing runs at all.
class FrogView : public QWidget {
    Q_OBJECT
public:
    FrogView(FrogPicture picture, double size, bool reduceMotion, QWidget *parent = nullptr);

    FrogPicture picture() const { return m_picture; }
    // A different picture starts its movement from the beginning.
    void setPicture(FrogPicture picture);
    void setReduceMotion(bool reduceMotion);
    // The edge of the drawn square: the larger of the size and 96.
    int box() const;
    // Seconds since the movement began; tests set it to draw one moment.
    void setClockForTest(double seconds);
    // Whether a next frame is due: the frog moves and is on screen.
    bool animating() const { return m_timer.isActive(); }
    // In how many seconds of movement the next frame is due, when one is.
    std::optional<double> nextFrameIn() const { return m_nextFrameIn; }

    // The moment after `t` (in steps of one frame at `framesPerSecond`, looking at most one
    // movement cycle ahead) when `picture` drawn in a square of `side` device pixels has moved
    // visibly from how it stood at `t`; none when it keeps still from then on.
    static std::optional<double> nextVisibleChange(FrogPicture picture, double t, double side);
    static constexpr int framesPerSecond = 30;
    // How many smooth scalings of a picture were made: one per picture and size.
    static int scalingsMade();
    // How many moved frames were drawn and kept: one per picture, size and frame of the cycle.
    static int movedFramesMade();
    // Frames drawn by every view, for the tests that check that nothing is drawn in vain.
    static int framesDrawn();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restart();
    void scheduleNext();
    double elapsed() const;
    bool moving() const;

    FrogPicture m_picture;
    double m_size;
    bool m_reduceMotion;
    QElapsedTimer m_began;
    std::optional<double> m_fixedClock;
    std::optional<double> m_nextFrameIn;
    QTimer m_timer;
};
