/*
 * Turns UTF-16 text into UTF-8 bytes and looks for one run of bytes inside another. Encoding goes
 * over the text twice, first to count the bytes and then to write them into a buffer of just that
 * size, so both passes must sort code units into the same cases. The lower-casing form handles
 * ASCII runs itself and sends other runs through QString and the plain encoder. The search chooses
 * by needle length, and by whether SSE2 was there at compile time, between memchr, a block scan
 * and memmem.
 */
#include "WimbleCore/instructions/SearchBytes.h"

#include <QString>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The size is tested before the next unit is read, so a high surrogate at the very end counts as
// unpaired.
bool pairAt(QStringView text, qsizetype i) {
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

// For "a", "é" and "€" in a row the count is 1 + 2 + 3 = 6.
qsizetype byteCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            count += 1;
        } else if (unit < 0x800) {
            count += 2;
        } else if (pairAt(text, i)) {
            count += 4;
            // The four bytes cover both halves, so the low one is stepped over.
            ++i;
        } else {
            // A lone surrogate also ends up here, with three bytes.
            count += 3;
        }
    }
    return count;
}

#if defined(__SSE2__)
// Sixteen places at a time: where the needle's first and last bytes both are, the bytes between
// are compared. Then the places too near the end for a whole block.
bool containsBySixteen(const char *hay, std::size_t size, const char *needle, std::size_t length) {
    // The needle needs at least two bytes: with one, `length - 2` below would wrap round to a huge
    // count.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[length - 1]);
    std::size_t at = 0;
    // The second load reads 16 bytes from `at + length - 1`, and this bound keeps it inside the
    // haystack. With size 40 and length 5, blocks start at 0 and 16, and the tail search begins at
    // 32.
    for (; at + length - 1 + 16 <= size; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + at));
        const __m128i ends =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + at + length - 1));
        // Bit n is set when the needle could start at `at + n`.
        auto both = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (both != 0) {
            const auto place = std::size_t(__builtin_ctz(both));
            // Both end bytes are known to match; for a two-byte needle nothing is left to compare
            // and memcmp gives 0.
            if (std::memcmp(hay + at + place + 1, needle + 1, length - 2) == 0)
                return true;
            // Clears the lowest set bit, which moves on to the next candidate: 10100 becomes
            // 10000.
            both &= both - 1;
        }
    }
    return memmem(hay + at, size - at, needle, length) != nullptr;
}
#endif

} // namespace

namespace SearchBytes {

QByteArray of(QStringView text) {
    // Left unfilled because the loop below writes every byte; a count that differed from it would
    // leave garbage or write past the end.
    QByteArray bytes(byteCount(text), Qt::Uninitialized);
    char *out = bytes.data();
    const auto put = [&out](char32_t bits) { *out++ = char(bits); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            put(unit);
        } else if (unit < 0x800) {
            put(0xC0 | (unit >> 6));
            put(0x80 | (unit & 0x3F));
        } else if (pairAt(text, i)) {
            // U+1F600 becomes F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xE0 | (unit >> 12));
            put(0x80 | ((unit >> 6) & 0x3F));
            put(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

QByteArray ofLowered(QStringView text) {
    // QString::toLower writes half a pair as U+FFFD, though only after the first letter it
    // changes: a text holding one is lower-cased whole, so that its bytes stay the same.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text.at(at).isSurrogate())
            continue;
        if (!pairAt(text, at))
            return of(text.toString().toLower());
        ++at;
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    const auto ascii = [&](qsizetype at) { return text.at(at).unicode() < 0x80; };
    qsizetype at = 0;
    // Each round takes an ASCII run, then a run of the rest; either may be empty, but not both, so
    // the loop ends. "CAFÉ au" gives "caf", then two bytes for "é", then " au".
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && ascii(end))
            ++end;
        const qsizetype filled = bytes.size();
        bytes.resize(filled + end - at);
        // Taken after the resize, which may move the buffer.
        char *out = bytes.data() + filled;
        for (; at < end; ++at) {
            const char16_t unit = text.at(at).unicode();
            *out++ = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
        }
        // A run of the others never splits a pair: neither half is ASCII.
        const qsizetype from = at;
        while (at < text.size() && !ascii(at))
            ++at;
        if (at > from)
            bytes.append(of(text.sliced(from, at - from).toString().toLower()));
    }
    return bytes;
}

// Half a pair has three bytes of its own, which do not occur in the four bytes of a whole pair,
// though a search by code units would find it there. The empty test must come before front() and
// back().
bool halvesAPair(QStringView word) {
    return !word.isEmpty() && (word.front().isLowSurrogate() || word.back().isHighSurrogate());
}

bool contains(QByteArrayView haystack, QByteArrayView needle) {
    const auto size = std::size_t(haystack.size());
    const auto length = std::size_t(needle.size());
    // One test settles two cases: an empty needle is found everywhere, one longer than the
    // haystack nowhere.
    if (length == 0 || length > size)
        return length == 0;
    if (length == 1)
        return std::memchr(haystack.data(), needle.front(), size) != nullptr;
#if defined(__SSE2__)
    return containsBySixteen(haystack.data(), size, needle.data(), length);
#else
    return memmem(haystack.data(), size, needle.data(), length) != nullptr;
#endif
}

} // namespace SearchBytes
