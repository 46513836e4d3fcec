#include "WimbleCore/scanner/ScanResult.h"

#include <algorithm>

QList<ScanResult::KindCount> ScanResult::summary() const {
    QList<KindCount> rows;
    for (const FindingKind kind : FindingKinds::allCases()) {
        const auto count = std::count_if(findings.cbegin(), findings.cend(),
                                         [kind](const Finding &f) { return f.kind == kind; });
        if (count > 0)
            rows.append({kind, static_cast<int>(count)});
    }
    return rows;
}

QString ScanResult::redactedText() const {
    QList<Finding> byPlace = findings;
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const Finding &a, const Finding &b) {
        return a.range.location < b.range.location;
    });
    // Built from the start in one pass: the same text as replacing each finding from the end
    // towards the start, without moving the rest of a long text once per finding.
    QString redacted;
    redacted.reserve(text.size());
    quint64 cursor = 0;
    const auto size = static_cast<quint64>(text.size());
    for (const Finding &finding : byPlace) {
        if (finding.range.location < cursor || finding.range.end() > size)
            continue; // overlaps the previous finding or lies outside the text
        redacted += QStringView(text).mid(static_cast<qsizetype>(cursor),
                                          static_cast<qsizetype>(finding.range.location - cursor));
        redacted += FindingKinds::replacement(finding.kind);
        cursor = finding.range.end();
    }
    redacted += QStringView(text).mid(static_cast<qsizetype>(cursor));
    return redacted;
}
