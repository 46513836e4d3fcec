#pragma once

#include <QtGlobal>

// Follows the frames of a client's WebSocket stream from their headers alone, as the bytes
// arrive in pieces, to refuse what the socket layer would take: a frame without the mask every
// client frame must carry, and a frame whose header announces more than `maxFrameBytes`.
class WebSocketFrameScanner {
public:
    enum class Verdict { fine, unmasked, tooLarge };

    explicit WebSocketFrameScanner(qint64 maxFrameBytes) : m_maxFrameBytes(maxFrameBytes) {}

    // The next `size` bytes of the stream; the first fault found, else fine. After a fault the
    // stream is not followed any further.
    Verdict feed(const char *bytes, qint64 size);

private:
    Verdict headerDone();

    qint64 m_maxFrameBytes;
    unsigned char m_header[14] = {};
    int m_headerHave = 0;
    int m_headerNeed = 2;
    qint64 m_payloadLeft = 0;
    Verdict m_verdict = Verdict::fine;
};
