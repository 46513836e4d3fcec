#pragma once

#include "WimbleCore/scanner/ScanResult.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// What the warning says and when walking away from it counts as an answer: plain values, no
// widgets.
namespace WarningModel {

inline const QString title = QStringLiteral("Wait, this looks private");
inline const QString redactedButton = QStringLiteral("Paste, but hide the private parts");
inline const QString cancelButton = QStringLiteral("Don't paste");
inline const QString anywayButton = QStringLiteral("Paste anyway");
// The row for a text the scanner could not read to the end: what it did not reach may be
// private too.
inline const QString unfinishedRow = QStringLiteral("Text the check could not finish reading");

// Losing the keyboard or another window coming forward this soon after showing is the window
// manager settling, not the user walking away.
inline constexpr std::chrono::milliseconds settleTime{500};

// "You're about to paste this into Claude. It seems to include:"
QString intro(const QString &appName);
// One row per kind found, in the summary's order: the label, with " (n)" for two or more
// (never for the long-list kinds); then the unfinished row when the scan did not finish.
QStringList rows(const ScanResult &result);
// Whether the window now in front, `active` (none: nothing or unknown), walks away from the
// warning `elapsed` after it was shown. The target and the warning's own windows never do.
bool leftBy(std::optional<quint64> active, quint64 target, std::optional<quint64> own,
            std::chrono::milliseconds elapsed);

} // namespace WarningModel
