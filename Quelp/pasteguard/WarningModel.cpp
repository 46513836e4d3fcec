/*
 * Builds the warning's texts and judges whether a change of front window counts as leaving, from
 * its arguments and fixed constants alone.
 */
#include "Quelp/pasteguard/WarningModel.h"

#include "WimbleCore/scanner/FindingKind.h"

namespace WarningModel {

QString intro(const QString &appName) {
    return QStringLiteral("You're about to paste this into %1. It seems to include:").arg(appName);
}

QStringList rows(const ScanResult &result) {
    QStringList made;
    for (const ScanResult::KindCount &entry : result.summary()) {
        const QString label = FindingKinds::label(entry.kind);
        const bool list =
            entry.kind == FindingKind::emailList || entry.kind == FindingKind::phoneList;
        // A count of 3 gives "label (3)", a count of 1 the bare label.
        made << (entry.count >= 2 && !list ? QStringLiteral("%1 (%2)").arg(label).arg(entry.count)
                                           : label);
    }
    if (result.incomplete)
        made << unfinishedRow;
    return made;
}

bool leftBy(std::optional<quint64> active, quint64 target, std::optional<quint64> own,
            std::chrono::milliseconds elapsed) {
    if (elapsed <= settleTime)
        return false;
    // An unset `active` passes this test, so having no known window in front counts as leaving
    // once the settle time is over.
    if (active && (*active == target || (own && *active == *own)))
        return false;
    return true;
}

} // namespace WarningModel
