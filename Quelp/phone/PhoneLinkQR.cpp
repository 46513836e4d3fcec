/*
 * Turns text into QR codes: encode asks libqrencode for a grid of modules, qrModules reports its
 * width and qrImage paints it into a greyscale image. The library is looked up once, on first use,
 * and that outcome holds until the program ends. When loading or encoding fails, encode gives a
 * null code, which callers see as 0 modules or a null image.
 */
#include "Quelp/phone/PhoneLinkQR.h"

#include "WimbleCore/base/LibrarySymbol.h"
#include "WimbleCore/base/Log.h"

#include <QLibrary>
#include <memory>
#include <mutex>
#include <qrencode.h>

namespace PhoneLink {
namespace {

constexpr int quietZone = 4;

// libqrencode, loaded when the first code is drawn (pairing a phone) rather than with the
// program; null when it cannot be loaded, which the log says once.
struct QREncode {
    decltype(&::QRcode_encodeData) encodeData = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

const QREncode *qrencode() {
    // Concurrent first callers wait for one attempt; a failed load is remembered and not tried
    // again.
    static std::once_flag once;
    static QREncode functions;
    static bool loaded = false;
    std::call_once(once, [] {
        // Destroying a QLibrary does not unload it, so the function pointers stay valid after this
        // local object is gone.
        QLibrary library(QStringLiteral("qrencode"), 4);
        QString error;
        loaded = library.load() &&
                 resolveSymbol(library, functions.encodeData, "QRcode_encodeData", &error) &&
                 resolveSymbol(library, functions.free, "QRcode_free", &error);
        if (!loaded)
            Log::line(QStringLiteral("Quelp: no QR codes: ") +
                      (error.isEmpty() ? library.errorString() : error));
    });
    return loaded ? &functions : nullptr;
}

// A code exists only once the library is loaded.
struct CodeFree {
    void operator()(QRcode *code) const { qrencode()->free(code); }
};
using Code = std::unique_ptr<QRcode, CodeFree>;

Code encode(const QString &text) {
    const QREncode *library = qrencode();
    if (!library)
        return nullptr;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the bytes.
    return Code(library->encodeData(static_cast<int>(bytes.size()),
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
    // A code 21 modules wide becomes 21 + 2 * 4 = 29, so scale 10 gives an image 290 pixels
    // square.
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
                // Rows are padded to a multiple of four bytes (29 pixels take 32), so each row is
                // addressed through scanLine.
                uchar *line = image.scanLine((y + quietZone) * scale + dy);
                std::fill_n(line + (x + quietZone) * scale, scale, uchar(0));
            }
        }
    }
    return image;
}

} // namespace PhoneLink
