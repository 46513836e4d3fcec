#include "GifWriter.h"

#include <cstdint>

namespace GifWriter {
namespace {

constexpr int transparentIndex = 216;

void word(QByteArray &out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

int paletteIndex(QRgb pixel) {
    if (qAlpha(pixel) < 128)
        return transparentIndex;
    const auto level = [](int c) { return (c * 5 + 127) / 255; };
    return level(qRed(pixel)) * 36 + level(qGreen(pixel)) * 6 + level(qBlue(pixel));
}

// LSB-first codes of 9 bits in sub-blocks of at most 255 bytes.
class Bits {
public:
    explicit Bits(QByteArray &out) : m_out(out) {}
    void put(int code) {
        m_accumulator |= uint32_t(code) << m_count;
        m_count += 9;
        while (m_count >= 8) {
            byte(char(m_accumulator & 0xff));
            m_accumulator >>= 8;
            m_count -= 8;
        }
    }
    void finish() {
        if (m_count > 0)
            byte(char(m_accumulator & 0xff));
        flushBlock();
        m_out.append('\0');
    }

private:
    void byte(char b) {
        m_block.append(b);
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock() {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    uint32_t m_accumulator = 0;
    int m_count = 0;
};

void imageData(QByteArray &out, const QImage &image) {
    constexpr int clear = 256;
    constexpr int end = 257;
    out.append(char(8)); // minimum code size
    Bits bits(out);
    bits.put(clear);
    int sinceClear = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Clear before the decoder's table would need codes of 10 bits.
            if (sinceClear == 254) {
                bits.put(clear);
                sinceClear = 0;
            }
            bits.put(paletteIndex(line[x]));
            ++sinceClear;
        }
    }
    bits.put(end);
    bits.finish();
}

} // namespace

QByteArray encode(const QList<Frame> &frames) {
    QByteArray out("GIF89a");
    const QSize size = frames.isEmpty() ? QSize(1, 1) : frames.first().image.size();
    word(out, size.width());
    word(out, size.height());
    out.append(char(0xf7)); // global table of 256 colours
    out.append(char(transparentIndex));
    out.append('\0');
    for (int i = 0; i < 256; ++i) {
        const int r = i < 216 ? (i / 36) * 51 : 255;
        const int g = i < 216 ? ((i / 6) % 6) * 51 : 255;
        const int b = i < 216 ? (i % 6) * 51 : 255;
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    word(out, 0);
    out.append('\0');
    for (const Frame &frame : frames) {
        // Graphic control: restore to background, the see-through index.
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09));
        word(out, frame.delayCs);
        out.append(char(transparentIndex));
        out.append('\0');
        out.append(',');
        word(out, 0);
        word(out, 0);
        word(out, size.width());
        word(out, size.height());
        out.append('\0');
        imageData(out, frame.image);
    }
    out.append(';');
    return out;
}

} // namespace GifWriter
