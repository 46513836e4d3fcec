#pragma once

#include "WimbleCore/scanner/Finding.h"

#include <QList>
#include <QString>

// A scanned text with what was found in it. As the scanner builds it, the findings are sorted by
// location, none is empty and no two share a UTF-16 unit.
struct ScanResult {
    QString text;
    QList<Finding> findings;
    // True when a rule could not run to the end over the text (a matching-engine error): the
    // findings may then be incomplete, so the text does not count as clean.
    bool incomplete = false;

    struct KindCount {
        FindingKind kind;
        int count;
        friend bool operator==(const KindCount &, const KindCount &) = default;
    };

    // Nothing found and the scan ran to the end.
    bool isClean() const { return findings.isEmpty() && !incomplete; }

    // One (kind, count) pair per kind found, in FindingKinds::allCases() order.
    QList<KindCount> summary() const;

    // The text with every finding replaced by its kind's replacement text.
    QString redactedText() const;
};
