#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// What the popover shows, decided without widgets: its size, the gear menu's items, what the
// usage section holds, the library's groups, its empty state and its tip line.
namespace MenuPresenter {

// 400 wide; 560, 620 or 680 high by text size, 70 more in the playful look.
QSize size(double scale, bool playful);

// The gear menu, in order; an empty text is a divider.
QStringList gearItems(bool updatesSetUp);

enum class UsageSection { cards, note, nothing };
UsageSection usageSection(int activeServices, bool playful);
inline const QString usageNote =
    QStringLiteral("Your message counts will show here once you use Claude, ChatGPT or Gemini.");

// One group of the library: a heading ("Other" for the instructions without a folder) and its
// instructions, in list order.
struct Group {
    std::optional<QString> folder;
    QList<Instruction> items;
    QString heading() const { return folder.value_or(QStringLiteral("Other")); }
};
// Groups in the order their folders first appear; sorts nothing.
QList<Group> groups(const QList<Instruction> &list);

struct EmptyState {
    bool thinkingFrog = false; // the thinking frog above the message
    QString message;           // one or two lines
    bool addFirst = false;     // the "Add your first one" button
};
// When nothing is listed: why, by whether the library holds anything at all.
EmptyState emptyState(bool libraryEmpty, bool playful);

// "Tip: press Alt+Space in any app ..." with the shortcut as the desktop writes it.
// Where the shortcut works: everywhere, only while an X11 app is in front (Wayland), or not at
// all; the tip never says "in any app" where it is not so.
enum class ShortcutReach { everyApp, x11Apps, none };
QString tip(const QString &shortcut, bool playful, ShortcutReach reach = ShortcutReach::everyApp);

// The header's small head: the sleeping one in the playful look, else the finished one.
bool headerSleeps(bool playful);

// The delete question: "Delete “Title”?".
QString deleteQuestion(const QString &title);

} // namespace MenuPresenter
