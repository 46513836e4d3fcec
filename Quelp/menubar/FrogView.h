#pragma once

#include "WimbleCore/mood/FrogPicture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// One mascot picture at a size (never drawn in a square smaller than 96 points), brought to
// life by its small movement while it is on screen, unless the desktop asks for less motion.
// A picture whose file is missing draws nothing and takes no space.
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
    bool animating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restart();
    double elapsed() const;

    FrogPicture m_picture;
    double m_size;
    bool m_reduceMotion;
    QElapsedTimer m_began;
    std::optional<double> m_fixedClock;
    QTimer m_timer;
};
