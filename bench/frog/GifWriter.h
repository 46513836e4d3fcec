#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// A looping animated GIF of equal-sized frames, each with its own delay, for the peer that plays
// the frog as a GIF. Colours go to a 6x6x6 cube; a pixel less than half opaque is see-through.
// The picture data are written without compression (a clear code before the table grows), which
// every decoder reads and which costs the player nothing more to decode per frame.
namespace GifWriter {

struct Frame {
    QImage image;
    int delayCs; // hundredths of a second
};

QByteArray encode(const QList<Frame> &frames);

} // namespace GifWriter
