#pragma once

#include <QImage>
#include <QString>

// QR codes of the pairing link and the ntfy subscribe link, through libqrencode (loaded with the
// first code; without it every image is null, and the log says why).
namespace PhoneLink {

// The text's UTF-8 bytes as a QR code with error correction M, black on white with the standard
// quiet zone of four modules, each module `scale` pixels wide. A null image when the text does
// not fit or the scale is not positive.
QImage qrImage(const QString &text, int scale);

// Modules across a code for the text, quiet zone included; 0 when it does not fit.
int qrModules(const QString &text);

} // namespace PhoneLink
