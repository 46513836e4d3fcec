#include "Quelp/phone/PhoneLinkQR.h"

#include <qrencode.h>

#include <memory>

namespace PhoneLink {
namespace {

constexpr int quietZone = 4;

struct CodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using Code = std::unique_ptr<QRcode, CodeFree>;

Code encode(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    return Code(QRcode_encodeData(static_cast<int>(bytes.size()),
                                  reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                  QR_ECLEVEL_M));
}

} // namespace

int qrModules(const QString &text) {
    const Code code = encode(text);
    return code ? code->width + 2 * quietZone : 0;
}

QImage qrImage(const QString &text, int scale) {
    if (scale <= 0)
        return {};
    const Code code = encode(text);
    if (!code)
        return {};
    const int modules = code->width + 2 * quietZone;
    QImage image(modules * scale, modules * scale, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (!(code->data[y * code->width + x] & 1)) // bit 0: dark module
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar *line = image.scanLine((y + quietZone) * scale + dy);
                std::fill_n(line + (x + quietZone) * scale, scale, uchar(0));
            }
        }
    }
    return image;
}

} // namespace PhoneLink
