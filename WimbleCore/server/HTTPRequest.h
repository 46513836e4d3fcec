#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// One request read by the local HTTP server, built from the bytes received so far. The server
// answers one request per connection, so there is no incremental state: the whole buffer is
// parsed again after every read.
struct HTTPRequest {
    QString method;                 // first word of the request line, as sent
    QString path;                   // the target up to its first "?"
    QMap<QString, QString> headers; // names trimmed and lower-cased, values trimmed; last one wins
    QByteArray body;                // exactly Content-Length bytes after the head

    // Nothing while the request is incomplete, and nothing for a head that can never be used
    // (invalid UTF-8, a one-word request line, a negative Content-Length): the caller keeps
    // reading until the peer stops or its buffer cap is passed.
    static std::optional<HTTPRequest> parse(const QByteArray &buffer);

    // The Content-Length rule: an optional sign and decimal digits; anything else, or a number
    // too big for 64 bits, reads as 0.
    static qint64 contentLength(const QString &value);
};
