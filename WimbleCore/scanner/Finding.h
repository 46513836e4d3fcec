#pragma once

#include "WimbleCore/scanner/FindingKind.h"

#include <QtGlobal>

// A place in a scanned text, in UTF-16 code units (the units QString indexes): a character
// outside the Basic Multilingual Plane counts as two.
struct TextRange {
    quint64 location = 0;
    quint64 length = 0;

    quint64 end() const { return location + length; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// One kind of private data at one place of the text.
struct Finding {
    FindingKind kind = FindingKind::secret;
    TextRange range;

    friend bool operator==(const Finding &, const Finding &) = default;
};
