#pragma once

#include <QByteArray>

// The local server's reply, byte for byte: a status line whose reason is "OK" for 200 and
// "Error" for every other code, the JSON content type, the body's length, "Connection: close",
// a blank line and the body.
namespace HTTPReply {

QByteArray bytes(int status, const QByteArray &body);

} // namespace HTTPReply
