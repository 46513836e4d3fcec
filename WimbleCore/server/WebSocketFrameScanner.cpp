/*
 * Walks the stream as a two-state machine: header bytes are collected one at a time, then the
 * payload is counted off without being looked at. The state lives in members, so a frame may be
 * split at any byte between calls to feed, and a verdict other than fine stays.
 */
#include "WimbleCore/server/WebSocketFrameScanner.h"

#include <algorithm>

namespace {

constexpr unsigned char maskBit = 0x80;
constexpr unsigned char lengthBits = 0x7f;
constexpr int maskBytes = 4;

} // namespace

WebSocketFrameScanner::Verdict WebSocketFrameScanner::feed(const char *bytes, qint64 size) {
    qint64 at = 0;
    while (m_verdict == Verdict::fine && at < size) {
        if (m_payloadLeft > 0) {
            const qint64 skip = std::min(m_payloadLeft, size - at);
            m_payloadLeft -= skip;
            at += skip;
            continue;
        }
        m_header[m_headerHave++] = static_cast<unsigned char>(bytes[at++]);
        if (m_headerHave == 2) {
            // The second byte tells how long the header is: the length's extra bytes and the mask.
            const int lengthCode = m_header[1] & lengthBits;
            // Codes 126 and 127 announce a 2-byte or 8-byte length. A masked frame with code 126
            // needs 2 + 2 + 4 = 8 header bytes; the longest header, 2 + 8 + 4, just fills
            // m_header.
            const int extra = lengthCode == 126 ? 2 : lengthCode == 127 ? 8 : 0;
            m_headerNeed = 2 + extra + ((m_header[1] & maskBit) ? maskBytes : 0);
        }
        if (m_headerHave >= 2 && m_headerHave == m_headerNeed)
            m_verdict = headerDone();
    }
    return m_verdict;
}

WebSocketFrameScanner::Verdict WebSocketFrameScanner::headerDone() {
    if (!(m_header[1] & maskBit))
        return Verdict::unmasked;
    const int lengthCode = m_header[1] & lengthBits;
    quint64 length = quint64(lengthCode);
    if (lengthCode >= 126) {
        const int extra = lengthCode == 126 ? 2 : 8;
        length = 0;
        // The length is big-endian: bytes 0x01 0x00 give 256.
        for (int i = 0; i < extra; ++i)
            length = (length << 8) | m_header[2 + i];
    }
    // Compared unsigned, because a 64-bit length with its top bit set would turn negative as
    // qint64 and pass.
    if (length > quint64(m_maxFrameBytes))
        return Verdict::tooLarge;
    m_payloadLeft = qint64(length);
    m_headerHave = 0;
    m_headerNeed = 2;
    return Verdict::fine;
}
