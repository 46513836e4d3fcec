#pragma once

#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"

#include <QList>
#include <QString>
#include <optional>

// One open AI tab as the open-tabs list shows it.
struct TabRow {
    QString text;      // "Claude, “Trip plan”", plain text, elided to one line by the view
    QString symbol;    // "checkmark.shield.fill" or "exclamationmark.triangle.fill"
    bool warn = false; // orange symbol and status; otherwise accent symbol, secondary status
    QString status;    // "Protected", "Protected · reload for alerts", "Not protected"
    QString spoken;    // the row's whole accessible label

    bool operator==(const TabRow &) const = default;
};

struct TabListModel {
    QList<TabRow> rows;
    std::optional<QString> advice; // in orange, wrapping

    bool operator==(const TabListModel &) const = default;
};

// The tabs of a browser's last hello (test tabs left out) with their Paste Guard protection,
// and the reload advice for the unprotected ones.
namespace TabProtectionPresenter {
inline const QString title = QStringLiteral("Open AI tabs");
TabListModel present(const BrowserHello &hello, BrowserKind browser);
} // namespace TabProtectionPresenter

// The note beside the Safari how-to about the warning Safari shows for the add-on.
namespace SafariWarningText {
QString heading();
// Literal parts with **bold** marks; the quote and the explanation are escaped for the label.
QString bodyRichText();
QString bodyPlain();
} // namespace SafariWarningText
