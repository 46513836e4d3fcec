#pragma once

#include "WimbleCore/browser/BrowserKind.h"

#include <QList>
#include <QString>
#include <optional>

// The browser step's question over the stored answer ("safari", "chrome", "both", "none" or
// empty). Only browsers that exist here are offered: where the platform reports no Safari the
// picker holds Chrome (which stands for Chromium too) and Neither, and a stored answer naming
// Safari shows only what remains of it.
namespace BrowserChoice {

struct Segment {
    QString label;
    QString tag;
    bool operator==(const Segment &) const = default;
};
QList<Segment> segments(bool safariHere);

// The segment shown selected; empty for none.
QString selected(const QString &stored, bool safariHere);
// The connection cards for the answer, in order (Safari above Chrome).
QList<BrowserKind> cards(const QString &stored, bool safariHere);

enum class Note { none, noBrowser, choose };
Note note(const QString &stored, bool safariHere);

// What to store when the step is shown: the default browser while nothing was answered, when it
// is one the picker offers; otherwise nothing changes.
std::optional<QString> preselect(const QString &stored, const QString &defaultBrowser,
                                 bool safariHere);

} // namespace BrowserChoice
