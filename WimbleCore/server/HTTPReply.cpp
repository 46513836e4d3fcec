/*
 * Joins head and body in one buffer, so the caller gets a complete reply in a single array.
 */
#include "WimbleCore/server/HTTPReply.h"

QByteArray HTTPReply::bytes(int status, const QByteArray &body) {
    QByteArray reply;
    // With status 200 the fixed text takes 88 bytes, which leaves 8 for the length's digits.
    reply.reserve(body.size() + 96);
    reply += "HTTP/1.1 ";
    reply += QByteArray::number(status);
    reply += status == 200 ? " OK\r\n" : " Error\r\n";
    reply += "Content-Type: application/json\r\n";
    reply += "Content-Length: ";
    reply += QByteArray::number(body.size());
    reply += "\r\nConnection: close\r\n\r\n";
    reply += body;
    return reply;
}
