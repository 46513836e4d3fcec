// libFuzzer target for the local server's request parser: arbitrary bytes must never crash it,
// and what it accepts must keep the parser's own promises.
#include "WimbleCore/server/HTTPReply.h"
#include "WimbleCore/server/HTTPRequest.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<HTTPRequest> request = HTTPRequest::parse(buffer);
    if (!request)
        return 0;

    require(!request->method.isEmpty());
    require(!request->path.contains(u'?'));
    const qint64 length =
        HTTPRequest::contentLength(request->headers.value(QStringLiteral("content-length")));
    require(length >= 0 && request->body.size() == length);
    for (auto header = request->headers.cbegin(); header != request->headers.cend(); ++header)
        require(header.key() == header.key().toLower());

    // Bytes after the body never change the request: each connection carries one.
    const std::optional<HTTPRequest> again = HTTPRequest::parse(buffer + "\r\n\r\nGET / x");
    require(again && again->method == request->method && again->path == request->path &&
            again->headers == request->headers && again->body == request->body);

    const QByteArray reply = HTTPReply::bytes(200, request->body);
    require(reply.endsWith(request->body));
    return 0;
}
