/*
 * Turns the bytes received so far into a request in strict order: find the blank line that ends
 * the head, decode the head, split it into request line and headers, then cut out the body by its
 * declared length. A step that fails ends the parse with nothing, so a returned request has its
 * whole body.
 */
#include "WimbleCore/server/HTTPRequest.h"

#include "WimbleCore/base/TextTrim.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

const QByteArray headEnd = QByteArrayLiteral("\r\n\r\n");

std::optional<QString> strictUtf8(const QByteArray &bytes) {
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

qint64 HTTPRequest::contentLength(const QString &value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) {
        negative = value[i] == u'-';
        ++i;
    }
    if (i == value.size())
        return 0;
    qint64 result = 0;
    for (; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits, but for an 8 the limit drops to 922337203685477579 and the
        // result is 0.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

std::optional<HTTPRequest> HTTPRequest::parse(const QByteArray &buffer) {
    const qsizetype end = buffer.indexOf(headEnd);
    if (end < 0)
        return std::nullopt;
    const std::optional<QString> head = strictUtf8(buffer.left(end));
    if (!head)
        return std::nullopt;

    const QStringList lines = head->split(QStringLiteral("\r\n"));
    const QStringList requestLine = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (requestLine.size() < 2)
        return std::nullopt;

    HTTPRequest request;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Only the first colon separates, so "Host: localhost:80" keeps its port in the value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        request.headers.insert(TextTrim::spacesAndTabs(QStringView(line).left(colon)).toLower(),
                               TextTrim::spacesAndTabs(QStringView(line).mid(colon + 1)));
    }

    // A missing header gives an empty string, which reads as 0: the request is complete with an
    // empty body.
    const qint64 length = contentLength(request.headers.value(QStringLiteral("content-length")));
    if (length < 0)
        return std::nullopt; // a negative length can never be satisfied: unusable
    const qsizetype bodyStart = end + headEnd.size();
    // Subtracting cannot overflow, as the marker was found inside the buffer; adding a huge length
    // to bodyStart could.
    if (buffer.size() - bodyStart < length)
        return std::nullopt;

    request.method = requestLine[0];
    // A target of just "?" leaves no parts, hence the check before first().
    const QStringList target = requestLine[1].split(u'?', Qt::SkipEmptyParts);
    request.path = target.isEmpty() ? QString() : target.first();
    request.body = buffer.mid(bodyStart, static_cast<qsizetype>(length));
    return request;
}
