#pragma once

#include "WimbleCore/mood/FrogPicture.h"

#include <QWidget>
#include <functional>

// Where the views get a mascot picture from: the tray's mascot view, once the program has one,
// and until then a still drawing of our own (StillFrog).
namespace MascotPicture {

// Makes the picture `side` points square.
using Maker = std::function<QWidget *(FrogPicture picture, int side, QWidget *parent)>;

// The stand-in: a still frog, the same for every picture.
Maker stillFrog();

} // namespace MascotPicture

// A still, cheerful frog drawn with the painter: the stand-in picture.
class StillFrog : public QWidget {
    Q_OBJECT
public:
    StillFrog(FrogPicture picture, int side, QWidget *parent = nullptr);

    FrogPicture picture() const { return m_picture; }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FrogPicture m_picture;
    int m_side;
};
